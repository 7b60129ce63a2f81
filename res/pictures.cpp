#include "res/pictures.h"

#include "res/picture_table.h"

#include <map>

namespace {

std::map<int, QImage> PaintAll() {
    std::map<int, QImage> pictures;
    for (const PictureRecipe& recipe : PictureRecipes())
        pictures.emplace(recipe.id, PaintRecipe(recipe));
    return pictures;
}

} // namespace

const QImage& Picture(int resourceNumber) {
    // Built on first use and read-only afterwards; the initialisation is thread-safe.
    static const std::map<int, QImage> pictures = PaintAll();
    static const QImage none;
    const auto found = pictures.find(resourceNumber);
    return found != pictures.end() ? found->second : none;
}
