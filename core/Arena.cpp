/*
 * Holds the built-in arenas and turns their text rows into blocked coordinates. The constructor
 * checks the layout once and stores the size and the blocked tiles; Build then makes a fresh
 * battlefield from them on each call. The catalogue functions look up entries of one shared list,
 * so the references and pointers they return point into that list and are not owned by the caller.
 */
#include "core/Arena.h"

#include <limits>

#include "core/ArgumentError.h"

namespace Quorvane::Core {

namespace {

// Clamps instead of wrapping: a length of 3,000,000,000 becomes 2,147,483,647, where a plain cast
// would give a negative size.
int32_t CheckedLength(size_t length) {
    // Rows longer than any board can be are refused when the battlefield is built; here the
    // length only has to fit the coordinate type.
    return length > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                             : static_cast<int32_t>(length);
}

} // namespace

ArenaDefinition::ArenaDefinition(std::string id, std::string name, std::string flavour,
                                 const std::vector<std::string>& rows)
    : _id(std::move(id)), _name(std::move(name)), _flavour(std::move(flavour)) {
    if (rows.empty()) {
        throw ArgumentError(EmptyLayoutMessage, "rows");
    }
    _height = CheckedLength(rows.size());
    _width = CheckedLength(rows.front().size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].size() != rows.front().size()) {
            // Uses the member _id, because the parameter id has already been moved from.
            throw ArgumentError(_id + UnevenRowsMessage, "rows");
        }
        // Text runs from the top while Y grows upwards, so the row index is flipped. With 8 rows,
        // row 1 gets y = 8 - 1 - 1 = 6; "..#..#.." there blocks (2, 6) and (5, 6). The height must
        // be set before this loop.
        const int32_t y = _height - 1 - static_cast<int32_t>(i);
        for (size_t x = 0; x < rows[i].size(); ++x) {
            if (rows[i][x] == '#') {
                _blockedTiles.emplace_back(static_cast<int32_t>(x), y);
            }
        }
    }
}

Battlefield ArenaDefinition::Build() const {
    Battlefield field(_width, _height);
    for (const GridPosition& tile : _blockedTiles) {
        field.Block(tile);
    }
    return field;
}

const std::vector<ArenaDefinition>& ArenaCatalog::Arenas() {
    // Built on the first call and kept until the program ends, which keeps the returned pointers
    // valid. The order matters: Default takes the first entry and ByIndex goes by position, so a
    // new arena in the middle shifts the later indices. An entry with uneven rows would throw on
    // that first call.
    static const std::vector<ArenaDefinition> arenas{
        {"acik_saha",
         "Açık Saha",
         "Siper yok. Kim önce vurursa o kazanır.",
         {"........", "........", "........", "........", "........", "........", "........", "........"}},
        {"sutunlar",
         "Sütunlar",
         "Dört taşıyıcı kolon. Nişancının görüşünü kesmez ama yolunu uzatır.",
         {"........", "..#..#..", "........", "........", "........", "........", "..#..#..", "........"}},
        {"koridor",
         "Koridor",
         "Ortadan tek geçit. Tankı öne sürmeyen geçemez.",
         {"........", "........", "........", ".##..##.", ".##..##.", "........", "........", "........"}},
        {"dort_kule",
         "Dört Kule",
         "Merkezde bir yığın, köşelerde birer kule. Kuşatma burada kurulur.",
         {"........", ".#....#.", "........", "...##...", "...##...", "........", ".#....#.", "........"}},
        {"kirik_kopru",
         "Kırık Köprü",
         "İki uzun molozun arasından geçen geniş saha. Menzilli sınıfın sahası.",
         {"..........", "..........", ".###..###.", "..........", "..........", ".###..###.", "..........",
          ".........."}},
        {"kirik_halka",
         "Kırık Halka",
         "Ortada delikleri olan bir çember. İçine giren çevrilebilir.",
         {"........", "........", "..#..#..", ".#....#.", ".#....#.", "..#..#..", "........", "........"}},
        {"dar_gecit",
         "Dar Geçit",
         "İki kare genişliğinde boğaz. Sayı üstünlüğü burada işe yaramaz.",
         {"........", "........", "###..###", "........", "........", "###..###", "........", "........"}},
        {"zikzak",
         "Zikzak",
         "Kaydırılmış siperler. Düz yürüyen her zaman açıkta kalır.",
         {".........", "..##.....", ".....##..", ".........", ".........", "..##.....", ".....##..", "........."}},
    };
    return arenas;
}

const ArenaDefinition* ArenaCatalog::ById(const std::string& id) {
    for (const ArenaDefinition& arena : Arenas()) {
        if (arena.Id() == id) {
            return &arena;
        }
    }
    return nullptr;
}

const ArenaDefinition& ArenaCatalog::Default() { return Arenas().front(); }

const ArenaDefinition* ArenaCatalog::ByIndex(int32_t index) {
    const auto& arenas = Arenas();
    // Keeps the remainder below from dividing by zero.
    if (arenas.empty()) {
        return nullptr;
    }
    const auto count = static_cast<int32_t>(arenas.size());
    // The remainder takes the sign of index, so negative results are lifted by one count. With 8
    // arenas, 17 gives 1, -1 gives -1 + 8 = 7, and -8 gives 0 with nothing to add.
    int32_t wrapped = index % count;
    if (wrapped < 0) {
        wrapped += count;
    }
    return &arenas[static_cast<size_t>(wrapped)];
}

} // namespace Quorvane::Core
