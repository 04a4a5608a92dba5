/*
 * Runs the forge: copies of an item and some izotop are spent for a chance at the same item one
 * level higher. Synthesize does its lookups, checks, draws and bookkeeping in one write
 * transaction, so a refusal thrown on the way changes nothing. The recipe table serves both the
 * listing and the synthesis, which keeps the published costs and odds equal to those applied.
 */
#include "gameserver/Economy.h"

#include "core/Gear.h"
#include "gameserver/ApiError.h"
#include "gameserver/KeptRequests.h"

namespace Quorvane::GameServer {

namespace {

using Recipe = Wire::ForgeRecipe;
// One recipe per forge level below the top; higher levels cost more and succeed less often.
const Recipe ForgeRecipes[] = {{0, 2, 10, 90, 50}, {1, 3, 20, 75, 50}, {2, 3, 35, 55, 40}, {3, 4, 50, 35, 30}};

constexpr const char* BadToken = "Sentez anahtarı geçersiz.";
constexpr const char* NotForgeable = "Bu eşya dövülemez.";
constexpr const char* NotEnoughCopies = "Yeterli kopya yok.";
constexpr const char* NotEnoughIzotop = "Yetersiz izotop.";

// Exactly 32 lowercase hex digits; uppercase is refused, so one token has one spelling.
bool IsSynthesisToken(const std::string& token) {
    return token.size() == 32 && token.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The recipe for a key the forge can raise: a catalog item written canonically (no "@0", no
// spaces or signs) below the top level.
const Recipe* RecipeFor(const std::string& key) {
    const auto* item = Core::GearCatalog::ById(key);
    const int32_t level = Core::GearCatalog::LevelOf(key);
    // The key is rebuilt from its parsed parts and must match the input, so two spellings can't
    // name one item. The null test has to come first because item->Id is read after it.
    if (item == nullptr || key != Core::GearCatalog::WithLevel(item->Id, level)) {
        return nullptr;
    }
    for (const Recipe& recipe : ForgeRecipes) {
        if (recipe.fromLevel == level) {
            return &recipe;
        }
    }
    // A level without a row in the table, such as the top one, ends here and is refused as not
    // forgeable.
    return nullptr;
}

} // namespace

std::string Economy::Recipes() {
    Wire::ForgeRecipes answer{Core::GearCatalog::MaxForgeLevel, Core::GearCatalog::ForgeBonusPerLevel,
                              std::vector(std::begin(ForgeRecipes), std::end(ForgeRecipes))};
    return Wire::Json::Write(answer);
}

std::string Economy::Synthesize(const std::string& accountId, const SynthesizeBody& body) {
    // Checked before WriteOnce, so a malformed token opens no transaction.
    if (!IsSynthesisToken(body.token)) {
        throw ApiError(400, BadToken);
    }
    return WriteOnce(_context, [&](StoreTransaction& tx) {
        // The same token again is the same synthesis: the stored answer, nothing spent.
        if (auto stored = tx.SynthesisResult(accountId, body.token)) {
            return *stored;
        }
        const Recipe* recipe = RecipeFor(body.itemKey);
        if (recipe == nullptr) {
            throw ApiError(400, NotForgeable);
        }
        auto player = tx.PlayerById(accountId);
        if (!player) {
            throw ApiError(401, Texts::NotSignedIn);
        }
        if (tx.ItemCountOf(accountId, body.itemKey) < recipe->items) {
            throw ApiError(409, NotEnoughCopies);
        }
        if (player->izotop < recipe->izotop) {
            throw ApiError(409, NotEnoughIzotop);
        }
        const bool success = _context.random.Next(100) < recipe->successPercent;
        // Drawn only after a failure, so softFailurePercent is a share of the failures: with 90
        // and 50, about 10 in 100 attempts fail and 5 of those are soft.
        const bool softFailure = !success && _context.random.Next(100) < recipe->softFailurePercent;
        const std::string baseId = Core::GearCatalog::BaseId(body.itemKey);
        const std::string produced = success ? Core::GearCatalog::WithLevel(baseId, recipe->fromLevel + 1) : "";
        // A soft failure leaves the player one copy: a recipe of 3 items spends 2.
        const int32_t spent = softFailure ? recipe->items - 1 : recipe->items;
        AddItems(tx, accountId, body.itemKey, -spent);
        if (success) {
            AddItems(tx, accountId, produced, 1);
        }
        // Izotop is charged in full whatever the outcome. It is deducted before the answer is
        // built, so the answer carries the remaining balance.
        player->izotop -= recipe->izotop;
        tx.UpdatePlayer(*player);

        const char* outcome = success ? "Success" : softFailure ? "SoftFailure" : "Failure";
        std::string text =
            Wire::Json::Write(Wire::ForgeResult{outcome, produced, softFailure ? body.itemKey : "", spent,
                                                recipe->izotop, recipe->successPercent, player->izotop});
        // Stored in the transaction that spends the items, so a token has a stored answer exactly
        // when its cost was taken.
        tx.InsertSynthesisResult(accountId, body.token, text, _context.clock.NowSeconds());
        return text;
    });
}

} // namespace Quorvane::GameServer
