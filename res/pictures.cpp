#include "res/pictures.h"

#include "res/picture_table.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace {

using PictureSet = std::map<int, QImage>;

PictureSet PaintAll(qreal ratio) {
    PictureSet pictures;
    for (const PictureRecipe& recipe : PictureRecipes())
        pictures.emplace(recipe.id, PaintRecipe(recipe, ratio));
    return pictures;
}

const QImage& Find(const PictureSet& pictures, int resourceNumber) {
    static const QImage none;
    const auto found = pictures.find(resourceNumber);
    return found != pictures.end() ? found->second : none;
}

} // namespace

QSize DeviceSize(QSize size, qreal ratio) {
    // The tolerance keeps an exact product from gaining a pixel through float error.
    return {static_cast<int>(std::ceil(size.width() * ratio - 1e-9)),
            static_cast<int>(std::ceil(size.height() * ratio - 1e-9))};
}

const QImage& Picture(int resourceNumber) {
    // Built on first use and read-only afterwards; the initialisation is thread-safe.
    static const PictureSet pictures = PaintAll(1.0);
    return Find(pictures, resourceNumber);
}

const QImage& Picture(int resourceNumber, qreal ratio) {
    // Ratios are keyed in hundredths: what screens report (1.25, 1.5 …) is exact there.
    const int key = static_cast<int>(std::lround(std::clamp(ratio, 1.0, 4.0) * 100));
    if (key == 100)
        return Picture(resourceNumber);
    static std::mutex lock;
    static std::map<int, std::unique_ptr<const PictureSet>> sets;
    const std::lock_guard<std::mutex> hold(lock);
    auto& set = sets[key];
    if (!set)
        set = std::make_unique<const PictureSet>(PaintAll(key / 100.0));
    // A set is never changed or dropped once made, so the reference outlives the lock.
    return Find(*set, resourceNumber);
}
