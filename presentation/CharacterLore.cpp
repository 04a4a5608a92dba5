/*
 * Holds the loadout screen's character texts as a table compiled into the program and finds one of
 * them by name. All builds the table once, on its first call, and hands out the same list
 * afterwards; For walks that list and returns a pointer into it. Because both give access to the
 * one shared table instead of a copy, the references and pointers they return stay good until the
 * program shuts down. Nothing changes the table after it is built, so the calls may come in any
 * order.
 */
#include "presentation/CharacterLore.h"

namespace Quorvane::Presentation {

// The list is a vector of pairs and not a map, since a map would sort the names and lose the
// roster order the screen relies on. Each entry takes exactly three texts in the order story,
// role, tactic; swapping two of them still compiles and shows them in the wrong place.
// Neighbouring literals with no comma between them join into one text, so a line that breaks
// between words needs its space inside the quotes. Figures in the texts, such as %30 or "Hızı 9",
// are plain words: changing a character's stats does not change them here.
const std::vector<std::pair<std::string, LoreEntry>>& CharacterLore::All() {
    // Shown verbatim on the loadout screen; the order is the roster's.
    static const std::vector<std::pair<std::string, LoreEntry>> entries{
        {"NeonRay", LoreEntry("Kulenin tepesinden bir şehri tanıdığını söyler. Neon ışığı gözüne vurduğunda "
                              "nişan almaya gerek kalmaz.",
                              "Uzun menzilli nişancı. Kadronun en yüksek saldırısı, en ince zırhı.",
                              "Hareket etmediği tur %30 daha sert vuruyor. Onu ÖNE SÜRME: iyi bir noktaya "
                              "yerleştir ve orada bırak. Yakınına gelen suikastçı onu iki vuruşta düşürür.")},
        {"VoltEdge", LoreEntry("Elektriği taşımayı değil, olmayı öğrenmiş. Durduğu yerde bile kıvılcım çıkarır.",
                               "Hızlı suikastçı. Kadronun en çevik birimi.",
                               "Kuşatılmış hedefe vurduğunda ekstra hasar veriyor — yani önce tankı gönder, sonra "
                               "VoltEdge'i arkadan sok. Tek başına dalarsa hemen ölür.")},
        {"LyraStormblade",
         LoreEntry("Kılıcı bir fırtınayı bağlar. Her savuruşta gökyüzünün bir parçası eksilir.", "Zırh kıran büyücü.",
                   "Vurduğu hedefin savunmasını 2 tur kırıyor. ÖNCE o vursun, ağır vurucuları SONRA gönder — "
                   "aynı hedefe sıralanan iki vuruş tek vuruştan çok daha sert.")},
        {"IronBulk",
         LoreEntry("Zırhını çıkardığını kimse görmedi. Çıkarıp çıkarmadığı da belli değil.",
                   "Kalkan. Kadronun en yüksek savunması, en düşük hızı.",
                   "Yavaş olduğu için sırası geç gelir; bunu bir kusur değil bir plan olarak kullan — onu "
                   "öne koy, düşman ona takılsın. Arkasındaki nişancı böylece iki tur fazladan atış yapar.")},
        {"FlameNova",
         LoreEntry("Ateş onu yakmıyor, tanıyor.", "Dayanıklı büyücü; saldırısı düşük ama ayakta kalıyor.",
                   "Hasar alması gereken yerde durabilir. Vuruş gücü düşük olduğu için onu öldürmeye değil "
                   "OYALAMAYA gönder.")},
        {"ByteHex", LoreEntry("Kimsenin okumadığı kayıtları okur. Savaşın başlamadan önce kim kazanacağını bildiğini "
                              "iddia eder.",
                              "Destek. Tek başına neredeyse hiç hasar vermez.",
                              "Vurduğu hedefin saldırısını 3 tur %20 kırıyor. Ölçüm açık: 1v1'de hiç kazanmıyor ama "
                              "5v5'te bir sağkalan fark yaratıyor. En tehlikeli düşmanı işaretle, öldürmeye çalışma.")},
        {"CipherWraith",
         LoreEntry("Bir şifreyi çözerken kendini de çözdü. Geriye yalnızca sızma kaldı.", "Hızlı sızıcı, zırh kırar.",
                   "Hızı yüksek, dayanıklılığı düşük. Arka sıradaki nişancıya ulaşmak için kullan; kırdığı "
                   "zırhtan sonra takımın geri kalanı aynı hedefi bitirsin.")},
        {"BastionCore",
         LoreEntry("Göğsündeki çekirdek söndüğünde ne olacağını bilen tek kişi kendisi.", "Saldırı bozan kalkan.",
                   "Darbesi düşmanın saldırı gücünü kırıyor: yalnızca dayanmakla kalmıyor, "
                   "vurduğu düşmanı da zayıflatıyor. Düşmanın en sert vurucusuna sok.")},
        {"NullPoint", LoreEntry("Hedefi değil, hedefin bulunacağı yeri vurur.", "Soğukkanlı nişancı.",
                                "NeonRay ile aynı kural: yerinden oynamadığı tur çok daha sert vuruyor. İki nişancıyı "
                                "aynı anda sahaya sürersen ikisini de sabit tutacak bir kalkan gerekir.")},
        {"EmberFang", LoreEntry("Kül kokusu ondan önce gelir.", "Vahşi suikastçı.",
                                "Kuşatılmış hedefi parçalıyor. Yalnız dalma; bir birim düşmanı tuttuktan "
                                "SONRA gir. Düelloda zayıftı, takım savaşında tehlikeli.")},
        {"GlacierMind",
         LoreEntry("Düşündüğü her şey donar. Bu yüzden az düşünür.", "Dengeli büyücü, yavaşlatır.",
                   "Dondurucu dokunuşu düşmanın vuruşunu zayıflatıyor. Statları dengeli olduğu için hem ön "
                   "hem arka sırada işe yarıyor; kadronun boşluğunu kapatan kart.")},
        {"SableRook", LoreEntry("Kulesini yıkanın adını hatırlar.", "Ağır kalkan, zırh çatlatır.",
                                "Hem dayanıyor hem zırh kırıyor: düşmanın tankı ile ilgilenmesi gereken "
                                "birim bu. Kırdığı zırhtan sonra suikastçılarını gönder.")},
        {"HollowVane", LoreEntry("Bir kez isabet ettirdiği hedefi bir daha aramaz. Zırhın nerede ince "
                                 "olduğunu bilmek, nişan almaktan önemlidir der.",
                                 "Cam top nişancı; zırh deler.",
                                 "Dört kareden vuruyor ve zırhı iki tur kırıyor: düşmanın tankını ÖNCE bu "
                                 "yumuşatsın, ağır vuruşlarını sonra gönder. Savunması düşük — bir suikastçı "
                                 "yanına varırsa iki turda gider, arkada tut.")},
        {"MagnetOrder",
         LoreEntry("Yerinden oynamamak üzerine kurulmuş bir doktrinin son uygulayıcısı.",
                   "Demirlenen tank; durdukça sertleşir.",
                   "Hareket etmediği turda çok daha sert vuruyor. Bu yüzden ÖNE gönderilmez, bir noktaya "
                   "OTURTULUR: geçidi tut, düşman sana gelsin. Hızı 3, zaten kovalayacak birim değil.")},
        {"AshVector",
         LoreEntry("Geçtiği yerde kül bırakır. Kimse onu gelirken değil, gittikten sonra farkeder.",
                   "Hızlı suikastçı; vuruşu zayıflatır.",
                   "Hızı 9 — sahanın bir ucundan diğerine tek turda gidiyor. Vurduğu hedefin saldırısı zayıflıyor, "
                   "yani en çok vuran düşmanı önce bu susturmalı. Hasarı orta: iş bitirici değil, hazırlayıcı.")},
        {"PrismEcho",
         LoreEntry("Büyüsü tek başına zayıf, kalabalıkta çoğalır. Yalnız çalışmayı hiç öğrenmedi.", "Kuşatma büyücüsü.",
                   "Kuşatılmış hedefe vurduğunda büyüsü katlanıyor: önce tankın düşmanı tutsun, sonra üç "
                   "kareden bunu boşalt. Yalnız başına gönderilirse sıradan bir büyücü.")},
    };
    // The table is a function-local static, so handing out a reference is sound, and the language
    // guarantees that it is built only once even when two threads make the first call together.
    return entries;
}

// Looks the name up by a plain scan from the front, which is enough for sixteen entries and needs
// no second index to keep in step with the table. Should a name ever be entered twice, the earlier
// entry wins.
const LoreEntry* CharacterLore::For(std::string_view characterName) {
    // Binding by reference matters here: with a plain auto each pass would work on a copy, and the
    // address returned below would point at an object that is gone.
    for (const auto& [name, entry] : All()) {
        // Compares length and bytes, so "NeonRay" is found while "neonray" and "NeonRay " are not.
        if (name == characterName) {
            // The caller gets a view into the shared table and must not delete it.
            return &entry;
        }
    }
    // An empty name ends here too, as no entry has one, so callers have to check for null before
    // they read a text.
    return nullptr;
}

} // namespace Quorvane::Presentation
