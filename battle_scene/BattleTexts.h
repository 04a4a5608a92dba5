/*
 * Holds the Turkish words the battle scene puts on screen or into its log, as constants that other
 * files can include without a second definition. Many are fragments to be joined with names and
 * numbers, so the spaces and dashes at their ends are part of the text. Turkish letters, arrows
 * and dashes stand in the literals directly, so the source encoding has to keep them intact.
 */
#pragma once

// The battle scene's own texts, exactly as the game shows them.
namespace Quorvane::BattleScene::BattleTexts {

// Stays in use until SetOpponentName receives a name that is not empty.
inline constexpr const char* DefaultOpponentName = "Rakip";
inline constexpr const char* DefaultPlayerName = "Senin takımın";
// The name follows the trailing space; the joining works with + because the name is a std::string.
inline constexpr const char* MissingCharacter = "Kadroda olmayan karakter: ";

// Move log.
inline constexpr const char* Advances = "ilerliyor → ";
// Without the space on both sides the words around it would run together.
inline constexpr const char* DamageOn = " hedefine ";
inline constexpr const char* DamageWord = " hasar";
inline constexpr const char* Waited = "bekledi";
inline constexpr const char* MoveArrow = " → ";
inline constexpr const char* Struck = " hedefine vurdu";

// Status column.
inline constexpr const char* Round = "Tur ";
inline constexpr const char* Won = "KAZANDIN";
inline constexpr const char* Lost = "KAYBETTİN";
inline constexpr const char* TimeLeft = "Kalan süre: ";
inline constexpr const char* Seconds = " sn";
// Describes a two-tap strike: the second tap must land on the same target, and a tap elsewhere
// cancels.
inline constexpr const char* PendingHint = "Vurmak için AYNI hedefe tekrar dokun. Vazgeçmek için başka yere dokun.";
// Names blue for moving and red for striking, so it has to change together with those tile
// colours.
inline constexpr const char* SelectHint = "KENDİ birimine dokun: onu seç.  Mavi kare: oraya git.  Kırmızı: vur.";
inline constexpr const char* Target = "Hedef: ";
inline constexpr const char* Dash = " — ";
inline constexpr const char* Lethal = " (ÖLDÜRÜR)";
inline constexpr const char* ConfirmHint = "Onaylamak için tekrar dokun.";
inline constexpr const char* Reachable = "Vurulabilir:";
inline constexpr const char* MoreTargets = " hedef daha";
inline constexpr const char* EnemyTurn = "Düşman sırası — ";
inline constexpr const char* ShowsIntent = " ne yapacağını gösteriyor:";
inline constexpr const char* Approaches = "  yaklaşıyor: ";
inline constexpr const char* Waits = "  bekliyor";
// A player opponent's plan is unknown until the server brings the move.
inline constexpr const char* OpponentTurn = "Rakip sırası — ";
inline constexpr const char* Thinking = " düşünüyor…";
inline constexpr const char* MoveComes = "  Hamlesi gelince tahtada oynanır.";

// Buttons and band.
inline constexpr const char* EndTurnAfterPreview = "Turu bitir\n(vurmadan)";
inline constexpr const char* EndTurn = "Bekle\n(turu geç)";
inline constexpr const char* Surrender = "TESLİM OL";
inline constexpr const char* BackToSquad = "< KADRO";
inline constexpr const char* YourTurn = "SIRA SENDE  —  ";
inline constexpr const char* TurnOf = "SIRA ";
inline constexpr const char* BandDash = "  —  ";
inline constexpr const char* BandSeconds = "   ·   ";

// Side panels.
inline constexpr const char* LogTitle = "HAMLE AKIŞI";
inline constexpr const char* LogEmpty = "Henüz hamle yok.";
inline constexpr const char* TeamSummaryUnits = " birim · ";
inline constexpr const char* TeamSummaryHealth = " can · ";
inline constexpr const char* TeamSummaryAttack = " saldırı";

} // namespace Quorvane::BattleScene::BattleTexts
