#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "audio/UiSound.h"
#include "battle_scene/ArenaStyle.h"
#include "battle_scene/BoardGeometry.h"
#include "battle_scene/OverlayRecorder.h"
#include "core/Arena.h"
#include "core/Battle.h"
#include "core/BattleCommand.h"
#include "core/LoadoutLines.h"
#include "gameclient/Records.h"
#include "host/app/Component.h"
#include "host/gfx/Material.h"
#include "host/overlay/Overlay.h"
#include "host/scene/Node.h"
#include "host/ui_layer/UiLayer.h"
#include "presentation/BattlePresenter.h"

namespace Quorvane::BattleScene {

// One unit's figure: a panel standing on its tile (a coloured plate and a portrait), a ring at its
// foot in the side colour and, drawn by the overlay, a health tag over it.
struct UnitVisual {
    Host::Node* Root = nullptr; // at the foot, on the tile's centre
    Host::Node* Panel = nullptr;
    Host::Node* Back = nullptr;
    Host::Node* Portrait = nullptr;
    Host::Node* Base = nullptr;
    // A frame behind the plate in the colour of the figure's tile marker (a target, the enemy's
    // mark): the figure stands on its tile and covers part of the tile's tint.
    Host::Node* MarkerFrame = nullptr;
    glm::vec3 TargetPosition{0.0f};
    // The glide of a move: the points it passes (where the figure stood, then the centre of every
    // tile it walks over, the last one its new tile) and how far it has come (0-1).
    std::vector<glm::vec3> Path;
    float MoveDone = 1;
    float MoveSeconds = 0;
    float ShownHealth = 1;
    int32_t LastHealth = -1;
    float Flash = 0;
    // An attack's lunge toward its target, and the target's shake, counting down.
    float Lunge = 0;
    glm::vec3 LungeToward{0.0f};
    float Shake = 0;
    // A defeat fades and sinks the figure, counting down; the figure goes when it is over.
    float Defeat = 0;
    float TargetHealth = 1;
    // An attack on this figure lands this long after it starts (its attacker's anticipation); the
    // next hit the figure takes waits for it.
    float IncomingIn = 0;
    // A hit that has been dealt but not yet shown: its flash, shake, number and bar wait for it.
    struct PendingHit {
        float In = 0;
        int32_t Damage = 0;
        float Health = 0; // the bar's share after the hit
        bool Fatal = false;
    };
    std::optional<PendingHit> Hit;
    // Whether the figure still shows though its unit has fallen: its hit or its defeat plays.
    bool Falling() const { return Defeat > 0 || (Hit && Hit->Fatal); }
    Host::Color SideColor;
    Host::Color PlateColor; // the back plate's colour at the last refresh, before any flash
};

// A damage number rising from a figure, drawn by the overlay.
struct FloatingNumber {
    std::string Text;
    glm::vec3 World{0.0f};
    float Life = 0;
    Host::Color Color;
};

struct AttackBeam {
    Host::Node* Line = nullptr;
    Host::Color Color;
    float Life = 0;
    float Delay = 0; // until the hit lands, the beam waits hidden
};

// The scene component that owns one battle from set-up to leaving. It builds the battle (from two
// name lists with the standard placement, or from the server's match set-up), a board of tile
// blocks with one figure per unit, and the camera; each frame it animates, reads taps, paces the
// computer side, keeps the move log and draws the overlay. After every change it re-reads the
// view model to tint tiles, move figures, animate health bars and spawn damage numbers.
//
// Configure it before the host starts it; building happens in Start().
class BattleView : public Host::Component {
public:
    using TranscriptCallback = std::function<void(const std::vector<Core::BattleCommand>&)>;
    using CommandsCallback = std::function<void(std::span<const Core::BattleCommand>)>;

    static constexpr float BlockHeight = 0.75f;
    // A figure's foot, on its tile's top.
    static constexpr float FootHeight = 0.052f;
    // A move glides this long per tile, eased, and never longer than MoveLimitSeconds in all.
    static constexpr float MoveSeconds = 0.22f;
    static constexpr float MoveLimitSeconds = 0.6f;
    static constexpr float FlashSeconds = 0.3f;
    // An attack: the attacker draws back (the anticipation), strikes, and the hit lands at
    // ImpactSeconds (the beam, the flash, the shake, the number); it is home at LungeSeconds.
    static constexpr float AnticipationSeconds = 0.1f;
    static constexpr float ImpactSeconds = 0.14f;
    static constexpr float LungeSeconds = 0.24f;
    static constexpr float ShakeSeconds = 0.26f;
    static constexpr float DefeatSeconds = 0.6f;
    static constexpr float NumberSeconds = 1.1f;
    static constexpr float BeamSeconds = 0.34f;
    static constexpr size_t LogLimit = 14;

    // Overlay layout, in overlay units (window pixels / the overlay's scale).
    static constexpr float ReferenceHeight = 720;
    static constexpr float Margin = 12;
    static constexpr float ActionWidth = 170;
    static constexpr float ActionHeight = 64;
    static constexpr float BackButtonClearance = 72;
    static constexpr float UiBandFraction = 0.12f;

    // The overlay is drawn in `ui`'s overlay pass, under the interface's screens and panels; a tap
    // the interface takes never reaches the board. `sound` (may be null) plays the battle cues.
    // Both must outlive the view.
    BattleView(Host::UiLayer& ui, Audio::UiSound* sound);
    ~BattleView() override;

    // Configuration, read when the view starts.
    int32_t width = 8;
    int32_t height = 8;
    std::vector<std::string> playerTeam{"NeonRay", "IronBulk", "ByteHex"};
    std::vector<std::string> enemyTeam{"VoltEdge", "GlacierMind", "EmberFang"};
    float enemyThinkSeconds = 0.7f;
    bool setUpCamera = true;
    // Keeps the meaning of every motion without its movement: a move fades the figure out and in
    // on its new tile instead of gliding, a hit flashes without a shake, an attack shows its beam
    // without a lunge, a defeat fades where the figure stands.
    bool reducedMotion = false;

    // Non-empty name lists replace the teams; each side's loadout lines become its gear; an arena,
    // when given, replaces the arena and the board size.
    void Configure(std::span<const std::string> player, std::span<const std::string> enemy,
                   const Core::ArenaDefinition* arena, std::span<const std::string> playerLoadout,
                   std::span<const std::string> enemyLoadout);
    // A player-versus-player battle: the server's set-up replaces the standard placement, and the
    // local player's commands go to `onCommands` instead of being executed.
    void ConfigurePvp(const Server::MatchSetup& setup, CommandsCallback onCommands);
    bool IsPvp() const { return _pvpSetup.has_value(); }
    // Whether the board is seen from its far end: the local player's side is the second one, whose
    // units start on the far rows, so the board is turned to put them at the bottom.
    bool Turned() const;

    void SetOpponentName(const std::string& name);
    void SetPlayerName(const std::string& name);
    void SetOnLeave(std::function<void()> callback) { _onLeave = std::move(callback); }
    void SetOnFinished(TranscriptCallback callback) { _onFinished = std::move(callback); }
    void SetOnSurrender(TranscriptCallback callback) { _onSurrender = std::move(callback); }
    void SetResultText(std::string text) { _resultText = std::move(text); }
    void SetGuiVisible(bool visible) { _guiVisible = visible; }
    // A finished match shown again: taps do nothing, and the overlay keeps the board, the turn
    // band, the log and the teams but leaves the action panel and the leave button to the screen
    // that drives it.
    void SetWatchOnly(bool watchOnly) { _watchOnly = watchOnly; }
    // Window pixels at the bottom that the driving screen covers (a replay's control bar): the
    // board, its letters included, keeps above them.
    void SetCoveredBottom(float pixels);

    // Executes and animates commands that came back from the game server; refused ones are
    // skipped silently.
    void ApplyRemoteCommands(std::span<const Core::BattleCommand> commands);
    // Whether the local battle agrees with the server's fingerprint (an empty one agrees).
    bool FingerprintMatches(const std::string& serverFingerprint) const;
    // The server's countdown of the current turn; below 0 hides it.
    void SetTurnSecondsLeft(float seconds) { _turnSecondsLeft = seconds; }
    // The leave button ("TESLİM OL" / "< KADRO"): an ongoing battle is surrendered first, then
    // the battle is left. The shell's Back comes here too, once the player has confirmed.
    void Leave();
    bool IsOngoing() const { return _battle && _battle->Outcome() == Core::BattleOutcome::Ongoing; }

    static Host::Color ColorFor(Presentation::TileMarker marker);

    void Start() override;
    void Update() override;

    // What the scene shows, for the shell's tools and for tests.
    const Core::Battle* GetBattle() const { return _battle.get(); }
    const Presentation::BattlePresenter* GetPresenter() const { return _presenter.get(); }
    const std::optional<Presentation::BattleViewModel>& Model() const { return _model; }
    const Core::ArenaDefinition& Arena() const { return *_arena; }
    const std::deque<std::string>& Log() const { return _log; }
    const std::vector<FloatingNumber>& Numbers() const { return _numbers; }
    const std::vector<AttackBeam>& Beams() const { return _beams; }
    const UnitVisual* VisualOf(const std::string& unitId) const;
    const Host::Node* TileBlock(Core::GridPosition tile) const;
    // The soft overlay over a tile that shows its marker; inactive while it shows none.
    const Host::Node* TileOverlay(Core::GridPosition tile) const;
    // The overlay rectangles of the figure, health tag and name line (`nameWidth` wide) of a figure
    // whose foot stands at `foot`: the ones the overlay draws at.
    BoardGeometry::FigureMarks MarksAt(const glm::vec3& foot, float nameWidth = 0) const;
    const std::set<Core::GridPosition>& RaisedTiles() const { return _blockedTiles; }
    const std::vector<OverlayItem>& OverlayItems() const { return _recorder.Items(); }
    bool FinishReported() const { return _finishReported; }

private:
    // Construction (BattleView.cpp).
    void BuildBattle();
    void BuildFromSetup(const Server::MatchSetup& setup);
    void BuildTiles();
    void BuildUnits();
    void PlaceCamera();
    void FitCamera();
    // Board pieces take the scene's light; figures, rings and tile overlays show their exact colours.
    enum class Shading { Lit, Exact, Blended };
    Host::Node& MakeMeshObject(Host::Node& parent, const std::shared_ptr<const Host::Mesh>& mesh,
                               const glm::vec3& position, const glm::vec3& scale, const Host::Color& tint,
                               std::shared_ptr<const Host::Texture> texture, Shading shading);
    Host::Node& MakeCube(Host::Node& parent, const glm::vec3& position, const glm::vec3& scale, const Host::Color& tint,
                         std::shared_ptr<const Host::Texture> texture);
    Host::Node& MakeQuad(Host::Node& parent, const glm::vec3& position, const glm::vec3& scale, const Host::Color& tint,
                         std::shared_ptr<const Host::Texture> texture, Shading shading);
    void BuildFigure(const Core::BattleUnit& unit, UnitVisual& visual);
    std::shared_ptr<const Host::Texture> LoadTexture(const std::string& path, bool repeat);

    // Refresh after every change (BattleView.cpp).
    void Refresh();
    void RefreshUnit(const Core::BattleUnit& unit, const Presentation::UnitView* view, UnitVisual& visual);
    // `shown` is how much of the figure its glide shows (a reduced-motion move fades it).
    void TintPlate(const UnitVisual& visual, float shown = 1);
    // From a figure's foot to the top of its panel, on the board as it is turned.
    glm::vec3 FigureTop() const;
    void ShowMarker(Core::GridPosition tile, Presentation::TileMarker marker);

    // The frame loop (BattleLoop.cpp).
    void AnimasyonlariIlerlet(float dt);
    void AnimateFigure(UnitVisual& visual, float dt);
    // The figure's place and how much of it shows (0-1) on its glide.
    glm::vec3 GlidePlace(const UnitVisual& visual, float& shown) const;
    void StartGlide(UnitVisual& visual, Core::GridPosition from, Core::GridPosition to);
    void LandHit(UnitVisual& visual);
    void HandleInput();
    void AdvanceComputerSide(float dt);
    void Kaydet(const Core::BattleCommand& command);
    void Yaz(const std::string& line);
    std::string NameOfShort(const std::optional<std::string>& unitId) const;
    void VurusOldu(const std::string& unitId, const std::string& targetId);
    void VurusIzi(const std::string& attackerId, const std::string& targetId);
    void ReportFinish(bool surrendered);

    // The overlay (BattleOverlay.cpp).
    struct Insets {
        float Left = 0, Bottom = 0, Right = 0, Top = 0;
    };
    Insets ComputeInsets(float scale) const;
    // Where the overlay's parts go on a screen of `width` x `height` overlay units. A wide screen
    // has the move log and the teams at the sides of the board; a portrait one stacks them above
    // and below it, under the turn band, which there always sits below the leave button.
    struct Layout {
        Insets Edges;
        float PanelHeight = 0;
        bool Stacked = false;
        bool Wide = false;
        Host::OverlayRect Status;
        std::optional<Host::OverlayRect> Log, Teams;
    };
    Layout ComputeLayout(float width, float height, float scale) const;
    // The shares of the screen the board keeps clear of, from the layout.
    BoardGeometry::BoardFrame FrameFor(const Layout& layout, float width, float height) const;
    void DrawOverlay();
    void DrawPanel(const Host::OverlayRect& panel);
    // Lines top to bottom, continuing in columns to the right, or `wrapped` at the area's width.
    void DrawStatus(const Host::OverlayRect& area, bool wrapped);
    void DrawAction(const Host::OverlayRect& area);
    void SiraBandiniCiz(const Layout& layout);
    void DrawLeaveButton(const Insets& insets);
    void DrawBoardLabels();
    void DrawUnitTags();
    void DrawUnitTag(const Presentation::UnitView& unit);
    void DrawFloatingNumbers();
    void DrawDamageBadges();
    glm::vec3 FootOf(const Presentation::UnitView& unit) const;
    bool DrawWorldLabel(const glm::vec3& world, float boxWidth, float boxHeight, float topAbove, std::string_view text,
                        const Host::LabelStyle& style, const Host::Color* backing = nullptr);
    void DrawSidePanels(const Layout& layout);
    void DrawLog(const Host::OverlayRect& area);
    void DrawTeams(const Host::OverlayRect& area);
    float DrawTeamBlock(const Host::OverlayRect& area, float y, std::string_view title, Core::Team team,
                        const Host::LabelStyle& style);
    // The unit's name with its health, valid until the next overlay frame.
    std::string_view NameOf(const std::optional<std::string>& unitId);

    Host::UiLayer& _ui;
    Audio::UiSound* _sound;
    Host::Overlay& _overlay;
    OverlayRecorder _recorder{_overlay};

    // Configuration.
    const Core::ArenaDefinition* _arena;
    ArenaStyle::Style _style;
    Core::GearMap _playerGear, _enemyGear;
    std::string _opponentName, _playerName, _resultText;
    float _turnSecondsLeft = -1;
    bool _guiVisible = true;
    bool _watchOnly = false;
    float _coveredBottom = 0;
    std::optional<Server::MatchSetup> _pvpSetup;
    CommandsCallback _onPvpCommands;
    std::function<void()> _onLeave;
    TranscriptCallback _onFinished, _onSurrender;

    // Battle and scene state.
    std::unique_ptr<Core::Battle> _battle;
    std::unique_ptr<Presentation::BattlePresenter> _presenter;
    std::optional<Presentation::BattleViewModel> _model;
    Host::Node* _root = nullptr;
    std::map<Core::GridPosition, Host::Node*> _tiles;
    std::map<Core::GridPosition, Host::Node*> _tileOverlays;
    std::set<Core::GridPosition> _blockedTiles;
    std::map<std::string, UnitVisual> _unitObjects;
    std::vector<FloatingNumber> _numbers;
    std::vector<AttackBeam> _beams;
    std::deque<std::string> _log;
    float _enemyTimer = 0;
    int32_t _screenWidth = 0, _screenHeight = 0;
    bool _finishReported = false;

    // Overlay styles.
    Host::LabelStyle _defaultStyle, _sectionStyle, _fadedStyle, _mineStyle, _theirsStyle, _labelStyle, _unitLabelStyle,
        _nameStyle, _enemyLabelStyle, _damageStyle, _bandStyle;
};

} // namespace Quorvane::BattleScene
