#include "res/pictures.h"

#include "res/picture_table.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

const std::vector<PictureRecipe>& Recipes() {
    static const std::vector<PictureRecipe> recipes = PictureRecipes();
    return recipes;
}

// The recipes' places in the table by resource number; -1 where a number names no picture.
// Numbers are small, so a look-up is one index: pictures are asked for on every refresh.
const std::vector<int>& RecipeIndex() {
    static const std::vector<int> index = [] {
        int highest = 0;
        for (const PictureRecipe& recipe : Recipes())
            highest = std::max(highest, recipe.id);
        std::vector<int> table(std::size_t(highest) + 1, -1);
        for (std::size_t i = 0; i < Recipes().size(); ++i)
            table[std::size_t(Recipes()[i].id)] = static_cast<int>(i);
        return table;
    }();
    return index;
}

int FindRecipe(int resourceNumber) {
    const std::vector<int>& index = RecipeIndex();
    if (resourceNumber < 0 || std::size_t(resourceNumber) >= index.size())
        return -1;
    return index[std::size_t(resourceNumber)];
}

// One ratio's pictures, each drawn the first time it is asked for: the first frame shows
// only some of them. The table of entries is complete from the start and never changes;
// each entry is drawn once, whichever thread asks first.
class PictureSet {
public:
    explicit PictureSet(qreal ratio)
        : ratio_(ratio), entries_(std::make_unique<Entry[]>(Recipes().size())) {}

    const QImage& Find(int resourceNumber) {
        static const QImage none;
        const int found = FindRecipe(resourceNumber);
        if (found < 0)
            return none;
        Entry& entry = entries_[std::size_t(found)];
        // A picture once drawn is read without the once-call: the display asks for its
        // pictures on every refresh.
        if (!entry.ready.load(std::memory_order_acquire)) {
            std::call_once(entry.drawn, [&] {
                entry.image = PaintRecipe(Recipes()[std::size_t(found)], ratio_);
                entry.ready.store(true, std::memory_order_release);
            });
        }
        return entry.image;
    }

private:
    struct Entry {
        std::atomic<bool> ready{false};
        std::once_flag drawn;
        QImage image;
    };
    const qreal ratio_;
    // In the order of the recipes.
    std::unique_ptr<Entry[]> entries_;
};

} // namespace

QSize DeviceSize(QSize size, qreal ratio) {
    // The tolerance keeps an exact product from gaining a pixel through float error.
    return {static_cast<int>(std::ceil(size.width() * ratio - 1e-9)),
            static_cast<int>(std::ceil(size.height() * ratio - 1e-9))};
}

QSize PictureSize(int resourceNumber) {
    const int found = FindRecipe(resourceNumber);
    return found >= 0 ? Recipes()[std::size_t(found)].size : QSize();
}

const QImage& Picture(int resourceNumber) {
    // The initialisation is thread-safe, and so is each picture's drawing.
    static PictureSet pictures(1.0);
    return pictures.Find(resourceNumber);
}

const QImage& Picture(int resourceNumber, qreal ratio) {
    if (ratio <= 1.0)
        return Picture(resourceNumber);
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
