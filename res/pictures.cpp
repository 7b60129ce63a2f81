#include "res/pictures.h"

#include "res/picture_table.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace {

const std::vector<PictureRecipe>& Recipes() {
    static const std::vector<PictureRecipe> recipes = PictureRecipes();
    return recipes;
}

const PictureRecipe* FindRecipe(int resourceNumber) {
    // Built once and never changed, so the addresses hold for the program's life.
    static const std::map<int, const PictureRecipe*> byNumber = [] {
        std::map<int, const PictureRecipe*> table;
        for (const PictureRecipe& recipe : Recipes())
            table.emplace(recipe.id, &recipe);
        return table;
    }();
    const auto found = byNumber.find(resourceNumber);
    return found != byNumber.end() ? found->second : nullptr;
}

// One ratio's pictures, each drawn the first time it is asked for: the first frame shows
// only some of them. The table of entries is complete from the start and never changes;
// each entry is drawn once, whichever thread asks first.
class PictureSet {
public:
    explicit PictureSet(qreal ratio) : ratio_(ratio) {
        for (const PictureRecipe& recipe : Recipes())
            entries_[recipe.id].recipe = &recipe;
    }

    const QImage& Find(int resourceNumber) {
        static const QImage none;
        const auto found = entries_.find(resourceNumber);
        if (found == entries_.end())
            return none;
        Entry& entry = found->second;
        std::call_once(entry.drawn, [&] { entry.image = PaintRecipe(*entry.recipe, ratio_); });
        return entry.image;
    }

private:
    struct Entry {
        const PictureRecipe* recipe = nullptr;
        std::once_flag drawn;
        QImage image;
    };
    const qreal ratio_;
    std::map<int, Entry> entries_;
};

} // namespace

QSize DeviceSize(QSize size, qreal ratio) {
    // The tolerance keeps an exact product from gaining a pixel through float error.
    return {static_cast<int>(std::ceil(size.width() * ratio - 1e-9)),
            static_cast<int>(std::ceil(size.height() * ratio - 1e-9))};
}

QSize PictureSize(int resourceNumber) {
    const PictureRecipe* recipe = FindRecipe(resourceNumber);
    return recipe ? recipe->size : QSize();
}

const QImage& Picture(int resourceNumber) {
    // The initialisation is thread-safe, and so is each picture's drawing.
    static PictureSet pictures(1.0);
    return pictures.Find(resourceNumber);
}

const QImage& Picture(int resourceNumber, qreal ratio) {
    // Ratios are keyed in hundredths: what screens report (1.25, 1.5 …) is exact there.
    const int key = static_cast<int>(std::lround(std::clamp(ratio, 1.0, 4.0) * 100));
    if (key == 100)
        return Picture(resourceNumber);
    static std::mutex lock;
    static std::map<int, std::unique_ptr<PictureSet>> sets;
    PictureSet* set = nullptr;
    {
        const std::lock_guard<std::mutex> hold(lock);
        auto& slot = sets[key];
        if (!slot)
            slot = std::make_unique<PictureSet>(key / 100.0);
        set = slot.get();
    }
    // A set is never dropped once made, so it outlives the lock; it draws under its own.
    return set->Find(resourceNumber);
}
