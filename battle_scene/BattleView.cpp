/*
 * Builds one battle with its scene, then repaints that scene from the presenter's view model.
 * Start creates the battle and presenter first, because the tiles need the board size and blocked
 * tiles, and the figures need the units and the local team. Refresh carries battle state into the
 * scene: it rebuilds _model, tints the flat tiles and passes units to RefreshUnit, which sets
 * goals such as TargetPosition and TargetHealth and starts damage numbers and flashes. The scene
 * tree holds the nodes; the maps here keep plain pointers into it.
 */
#include "battle_scene/BattleView.h"

#include <algorithm>
#include <stdexcept>

#include "battle_scene/BattleColors.h"
#include "battle_scene/BattleTexts.h"
#include "battle_scene/BoardGeometry.h"
#include "battle_scene/ClassEmblem.h"
#include "core/Placement.h"
#include "host/app/Host.h"
#include "host/app/Log.h"
#include "host/gfx/Picture.h"
#include "replay/MatchBattle.h"

namespace Quorvane::BattleScene {

using Core::GridPosition;
using Core::Team;
using Host::Color;
using Host::Node;
using Presentation::UnitView;

namespace {

// The figure's panel leans back by the camera's pitch so that it faces the camera.
constexpr glm::vec3 PanelOffset{0.0f, 0.62f, -0.18f};
// Depth gap between the quads of one panel, smaller z being nearer the camera: frame at 0.004,
// plate at 0, portrait at -0.004, bar background at -0.008, fill at -0.012. Quads at equal depth
// would flicker through each other.
constexpr float LayerStep = 0.004f;
constexpr float PlateSize = 1.2f;
constexpr float PortraitSize = 0.94f;
// Against the plate's 1.2 this leaves a rim of 0.08 visible on each side.
constexpr float MarkerFrameSize = 1.36f;
constexpr glm::vec2 HealthBackSize{0.98f, 0.16f};
constexpr float HealthFillHeight = 0.11f;
// The plate ends at -0.6, so the bar lies across its lower edge, from -0.70 to -0.54.
constexpr float HealthBarY = -0.62f;
constexpr float FigureHeight = 0.02f;
// Tiles stand one unit apart, so 0.94 leaves a gap of 0.06 between neighbours.
constexpr float TileSize = 0.94f;
constexpr float TileThickness = 0.1f;
// A flat tile is centred on height 0 and reaches down to -0.05, so the ground stays just below it.
constexpr float GroundDepth = -0.08f;

// Without a material from the shell, meshes are lit by a light from the camera's side: the
// camera-facing figures and the tile tops keep their colours, while the fronts and sides of the
// blocks fall darker, so the raised tiles read as blocks.
constexpr float Ambient = 0.6f;

// The static is created on the first call and then shared by all quads; KupMesh does the same for
// cubes.
const std::shared_ptr<const Host::Mesh>& DuzlemMesh() {
    static const auto mesh = Host::MakeQuadMesh();
    return mesh;
}

const std::shared_ptr<const Host::Mesh>& KupMesh() {
    static const auto mesh = Host::MakeCubeMesh();
    return mesh;
}

// Stands in when SetBoxMaterial has supplied nothing. It must be lit, or the light set in
// BuildTiles would not shade the blocks.
Host::Material DefaultBoxMaterial() {
    Host::Material material;
    material.Lit = true;
    return material;
}

} // namespace

BattleView::BattleView(Host::UiLayer& ui, Audio::UiSound* sound)
    : _ui(ui), _sound(sound), _overlay(ui.Overlay()), _arena(&Core::ArenaCatalog::Default()),
      _style(ArenaStyle::Default()), _opponentName(BattleTexts::DefaultOpponentName),
      _playerName(BattleTexts::DefaultPlayerName) {
    using Host::TextAlign;
    _sectionStyle = {18, true, TextAlign::UpperLeft, {0.62f, 0.78f, 0.95f, 1}, false};
    _fadedStyle = {16, false, TextAlign::UpperLeft, {0.66f, 0.68f, 0.72f, 1}, true};
    // Copies taken after the section style is filled in, so they differ from it only in tint.
    _mineStyle = _sectionStyle;
    _mineStyle.Tint = {0.33f, 0.84f, 0.55f, 1};
    _theirsStyle = _sectionStyle;
    _theirsStyle.Tint = {0.90f, 0.33f, 0.33f, 1};
    _labelStyle = {17, true, TextAlign::MiddleCenter, {0.58f, 0.62f, 0.70f, 1}, false};
    _unitLabelStyle = {16, true, TextAlign::MiddleCenter, {0.62f, 0.95f, 0.75f, 1}, false};
    _enemyLabelStyle = _unitLabelStyle;
    _enemyLabelStyle.Tint = {1.00f, 0.66f, 0.62f, 1};
    _damageStyle = {22, true, TextAlign::MiddleCenter, {1, 1, 1, 1}, false};
    _bandStyle = {26, true, TextAlign::MiddleCenter, {1, 1, 1, 1}, false};
}

BattleView::~BattleView() {
    // The callback captures this view, so it must be cleared before the view goes away.
    _ui.DrawOverlay = nullptr;
    // The root is null if Start never ran. Removing it takes the tiles and figures out of the
    // scene with it.
    if (_root != nullptr) {
        GetHost().Scene().Root().RemoveChild(*_root);
    }
}

void BattleView::Configure(std::span<const std::string> player, std::span<const std::string> enemy,
                           const Core::ArenaDefinition* arena, std::span<const std::string> playerLoadout,
                           std::span<const std::string> enemyLoadout) {
    // An empty list keeps the current team, but the gear below is replaced on every call, even by
    // empty loadouts.
    if (!player.empty()) {
        playerTeam.assign(player.begin(), player.end());
    }
    if (!enemy.empty()) {
        enemyTeam.assign(enemy.begin(), enemy.end());
    }
    _playerGear = Core::KusamiCoz(playerLoadout);
    _enemyGear = Core::KusamiCoz(enemyLoadout);
    if (arena != nullptr) {
        // Only the pointer is kept, so the definition must stay alive as long as the view uses it.
        _arena = arena;
        width = arena->Width();
        height = arena->Height();
    }
}

void BattleView::ConfigurePvp(const Server::MatchSetup& setup, CommandsCallback onCommands) {
    // The presence of this copy is what makes IsPvp true and sends BuildBattle down the server's
    // path.
    _pvpSetup = setup;
    _onPvpCommands = std::move(onCommands);
}

void BattleView::SetOpponentName(const std::string& name) {
    if (!name.empty()) {
        _opponentName = name;
    }
}

void BattleView::SetPlayerName(const std::string& name) {
    if (!name.empty()) {
        _playerName = name;
    }
}

void BattleView::SetBoxMaterial(const Host::Material* material) {
    if (material != nullptr) {
        // Meshes copy this material when they are made, so a call after Start does not change
        // existing nodes.
        _boxMaterial = *material;
    }
}

Color BattleView::ColorFor(Presentation::TileMarker marker) { return BattleColors::ColorFor(marker); }

const UnitVisual* BattleView::VisualOf(const std::string& unitId) const {
    // Gives null for an unknown id. The address stays valid while the entry exists, since a
    // std::map does not move its elements.
    const auto found = _unitObjects.find(unitId);
    return found == _unitObjects.end() ? nullptr : &found->second;
}

const Node* BattleView::TileBlock(GridPosition tile) const {
    const auto found = _tiles.find(tile);
    return found == _tiles.end() ? nullptr : found->second;
}

// ---------------------------------------------------------------------------------------------
// Construction

void BattleView::Start() {
    // FitCamera computes its scale from the same height; with a different one the board would be
    // framed for panels of another size.
    _ui.OverlayReferenceHeight = ReferenceHeight;
    // Set before the battle is built, so the overlay callback is in place even when the set-up
    // fails.
    _ui.DrawOverlay = [this](Host::Overlay&) { DrawOverlay(); };
    _root = &GetHost().Scene().Root().AddChild("Battle");
    try {
        BuildBattle();
    } catch (const std::invalid_argument& error) {
        // A set-up the rules cannot build (a board too large, two units with one id): the view
        // stays empty and offers only the way back.
        Host::LogError(error.what());
        // The exception may come after one of the two was created. Clearing both makes Refresh
        // return early and IsOngoing report false.
        _battle.reset();
        _presenter.reset();
        return;
    }
    BuildTiles();
    BuildUnits();
    if (setUpCamera) {
        PlaceCamera();
    }
    Refresh();
}

void BattleView::BuildBattle() {
    if (_pvpSetup) {
        BuildFromSetup(*_pvpSetup);
        return;
    }
    Core::MatchSetup setup;
    setup.Arena = *_arena;
    setup.PlayerNames = playerTeam;
    setup.EnemyNames = enemyTeam;
    setup.PlayerGear = _playerGear;
    setup.EnemyGear = _enemyGear;
    Core::Placement placement = Core::StandardPlacement(setup);
    // Placement problems are logged and do not stop the build, which goes on with the units the
    // placement holds.
    for (const std::string& line : placement.ErrorLines) {
        Host::LogError(line);
    }
    width = _arena->Width();
    height = _arena->Height();
    _battle = std::make_unique<Core::Battle>(std::move(placement.Field), std::move(placement.Units));
    _presenter = std::make_unique<Presentation::BattlePresenter>(*_battle);
    _presenter->SetMyTeam(Team::Player);
    // These tiles become raised blocks in BuildTiles, and Refresh leaves their colour alone.
    _blockedTiles = {_arena->BlockedTiles().begin(), _arena->BlockedTiles().end()};
}

void BattleView::BuildFromSetup(const Server::MatchSetup& setup) {
    width = setup.width;
    height = setup.height;
    std::vector<std::string> missing;
    _battle = std::make_unique<Core::Battle>(Replay::BattleFromSetup(setup, &missing));
    for (const std::string& name : missing) {
        Host::LogError(BattleTexts::MissingCharacter + name);
    }
    _presenter = std::make_unique<Presentation::BattlePresenter>(*_battle);
    // The local player may be on either team. BuildUnits compares with this one, so the player's
    // own figures get the player colour on both sides.
    _presenter->SetMyTeam(Replay::TeamFromWire(setup.yourTeam));
    _presenter->SetCommandSink([this](std::span<const Core::BattleCommand> commands) {
        // Checked at each call; without a callback the commands are dropped.
        if (_onPvpCommands) {
            _onPvpCommands(commands);
        }
    });
    // The configured arena still gives the floor style and the name; the server's blocked tiles
    // show as flat tiles through their marker.
    _blockedTiles.clear();
}

std::shared_ptr<const Host::Texture> BattleView::LoadTexture(const std::string& path, bool repeat) {
    std::optional<Host::Image> image = Host::LoadPicture(GetHost().Assets(), path);
    if (!image) {
        // Null lets the caller choose a substitute: BuildTiles tries the common floor picture,
        // BuildUnits the class emblem.
        return nullptr;
    }
    // The ground needs Repeat because its tiling exceeds one. Clamp keeps bilinear filtering from
    // mixing in colour from a portrait's opposite edge.
    return Host::Texture::Create(std::move(*image), Host::TextureFilter::Bilinear,
                                 repeat ? Host::TextureWrap::Repeat : Host::TextureWrap::Clamp);
}

Node& BattleView::MakeMeshObject(Node& parent, const std::shared_ptr<const Host::Mesh>& mesh, const glm::vec3& position,
                                 const glm::vec3& scale, const Color& tint,
                                 std::shared_ptr<const Host::Texture> texture) {
    Node& node = parent.AddChild();
    node.SetLocalPosition(position);
    node.SetLocalScale(scale);
    // Every node gets its own material copy, so tinting one tile or plate later leaves the others
    // unchanged.
    Host::Material material = _boxMaterial.value_or(DefaultBoxMaterial());
    material.Tint = tint;
    // Replaces the texture of the shell's material too, even with null, which leaves the plain
    // tint.
    material.MainTexture = std::move(texture);
    node.AddMeshRenderer(mesh, std::move(material));
    return node;
}

Node& BattleView::MakeCube(Node& parent, const glm::vec3& position, const glm::vec3& scale, const Color& tint,
                           std::shared_ptr<const Host::Texture> texture) {
    return MakeMeshObject(parent, KupMesh(), position, scale, tint, std::move(texture));
}

Node& BattleView::MakeQuad(Node& parent, const glm::vec3& position, const glm::vec3& scale, const Color& tint,
                           std::shared_ptr<const Host::Texture> texture) {
    return MakeMeshObject(parent, DuzlemMesh(), position, scale, tint, std::move(texture));
}

void BattleView::BuildTiles() {
    _style = ArenaStyle::For(_arena);
    auto floor = LoadTexture("Textures/" + _style.Floor, true);
    if (!floor) {
        floor = LoadTexture("Textures/floor", true);
    }
    // The light comes from the camera's side (see Ambient).
    const float pitch = glm::radians(BoardGeometry::CameraPitch);
    // The vector is the direction a figure's panel faces, so figures are lit head-on. Tile tops
    // get the sine of the pitch and block fronts its cosine; at 60 degrees that would be about
    // 0.87 and 0.5.
    GetHost().Scene().SetLight({0.0f, std::sin(pitch), -std::cos(pitch)}, Ambient);

    // Tile centres run from 0 to width - 1, so a board 8 wide has its middle at 3.5. The ground is
    // three boards wide and deep, 24 units there, to reach past the edges.
    Node& ground = MakeQuad(*_root, {(float(width) - 1) / 2, GroundDepth, (float(height) - 1) / 2},
                            {3.0f * float(width), 3.0f * float(height), 1.0f}, _style.Ground, floor);
    ground.SetLocalEulerAngles({90.0f, 0.0f, 0.0f}); // the square faces up
    // With 8 repeats over 24 units, each one covers 3 units, whatever the board size.
    ground.Renderer()->Material().Tiling = {float(width), float(height)};

    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < height; ++y) {
            const GridPosition tile{x, y};
            const bool raised = _blockedTiles.count(tile) != 0;
            // A raised block is centred at half its height, 0.275, so it stands on height 0 and
            // rises to 0.55.
            Node& block = raised ? MakeCube(*_root, {float(x), BlockHeight / 2, float(y)},
                                            {TileSize, BlockHeight, TileSize}, _style.Block, floor)
                                 : MakeCube(*_root, {float(x), 0.0f, float(y)}, {TileSize, TileThickness, TileSize},
                                            BattleColors::TileIdle, floor);
            _tiles[tile] = &block;
        }
    }
}

void BattleView::BuildUnits() {
    for (const Core::BattleUnit& unit : _battle->Units()) {
        UnitVisual visual;
        visual.SideColor = unit.Team() == _presenter->MyTeam() ? BattleColors::PlayerUnit : BattleColors::EnemyUnit;
        visual.PlateColor = visual.SideColor;
        // No position is set here: LastHealth starts at -1, which makes the first RefreshUnit
        // place the figure.
        visual.Root = &_root->AddChild(unit.Id());
        Node& panel = visual.Root->AddChild("Panel");
        panel.SetLocalPosition(PanelOffset);
        panel.SetLocalEulerAngles({BoardGeometry::CameraPitch, 0.0f, 0.0f});

        visual.MarkerFrame = &MakeQuad(panel, {0, 0, LayerStep}, {MarkerFrameSize, MarkerFrameSize, 1},
                                       BattleColors::TileTarget, nullptr);
        // Hidden until RefreshUnit finds a target or threat marker on the unit's tile.
        visual.MarkerFrame->SetActive(false);
        visual.Back = &MakeQuad(panel, {0, 0, 0}, {PlateSize, PlateSize, 1}, visual.SideColor, nullptr);
        auto portrait = LoadTexture("Portraits/" + unit.Name(), false);
        // White keeps a portrait's own colours, while the substitute emblem takes the side's
        // colour.
        const Color portraitTint = portrait ? BattleColors::White : visual.SideColor;
        if (!portrait) {
            portrait = ClassEmblem(unit.Class());
        }
        MakeQuad(panel, {0, 0, -LayerStep}, {PortraitSize, PortraitSize, 1}, portraitTint, std::move(portrait));
        MakeQuad(panel, {0, HealthBarY, -2 * LayerStep}, {HealthBackSize.x, HealthBackSize.y, 1},
                 BattleColors::HealthBarBackground, nullptr);
        visual.HealthFill =
            &MakeQuad(panel, {0, HealthBarY, -3 * LayerStep}, {visual.HealthBarWidth, HealthFillHeight, 1},
                      BattleColors::HealthColor(1), nullptr);
        visual.HealthFillRenderer = visual.HealthFill->Renderer();
        // Stores a copy, which points to the same nodes; later changes must be made to the entry
        // in the map.
        _unitObjects[unit.Id()] = visual;
    }
}

void BattleView::PlaceCamera() {
    Host::Camera& camera = GetHost().Scene().MainCamera();
    camera.SetPitch(BoardGeometry::CameraPitch);
    camera.SetClipPlanes(BoardGeometry::CameraNear, BoardGeometry::CameraFar);
    camera.SetClearColor(BattleColors::CameraClear);
    FitCamera();
}

void BattleView::FitCamera() {
    Host::Camera& camera = GetHost().Scene().MainCamera();
    const int32_t screenWidth = GetHost().App().ScreenWidth();
    const int32_t screenHeight = GetHost().App().ScreenHeight();
    // Remembers the screen size this fit was made for.
    _screenWidth = screenWidth;
    _screenHeight = screenHeight;
    // A window without height would divide by zero, so the aspect becomes 0.
    const float aspect = screenHeight > 0 ? float(screenWidth) / float(screenHeight) : 0.0f;
    // The board keeps clear of the overlay's panels, laid out as the next pass will draw them.
    const float scale = Host::OverlayScale(screenWidth, screenHeight, ReferenceHeight);
    // The layout works in overlay units: at a scale of 1.5, a window of 1920 x 1080 pixels
    // measures 1280 x 720.
    const float overlayWidth = float(screenWidth) / scale;
    const float overlayHeight = float(screenHeight) / scale;
    const BoardGeometry::BoardFrame frame =
        FrameFor(ComputeLayout(overlayWidth, overlayHeight, scale), overlayWidth, overlayHeight);
    // When no fit is found, the camera keeps its previous size and position.
    if (const auto fit = BoardGeometry::FitCamera(width, height, aspect, frame)) {
        camera.SetOrthographicSize(fit->OrthographicSize);
        camera.SetPosition(fit->Position);
    }
}

// ---------------------------------------------------------------------------------------------
// Refresh

void BattleView::Refresh() {
    if (!_presenter) {
        return;
    }
    // Must come before the loops, since both they and RefreshUnit read markers from this model.
    _model = _presenter->Build();
    for (auto& [tile, block] : _tiles) {
        if (_blockedTiles.count(tile) == 0) {
            block->Renderer()->Material().Tint = ColorFor(_model->MarkerAt(tile));
        }
    }
    // Walks the battle's units, not the model's, so that a unit the model no longer lists can
    // still be updated and hidden.
    for (const Core::BattleUnit& unit : _battle->Units()) {
        const auto visual = _unitObjects.find(unit.Id());
        if (visual == _unitObjects.end()) {
            continue;
        }
        const auto view = std::find_if(_model->Units.begin(), _model->Units.end(),
                                       [&](const UnitView& v) { return v.Id == unit.Id(); });
        const UnitView* shown = view == _model->Units.end() ? nullptr : &*view;
        // A unit that died since the last refresh is updated once more, for its number and cue.
        if (shown != nullptr || visual->second.LastHealth > 0) {
            // A unit falling from 5 health to 0 passes once more, showing -5 and storing 0; later
            // refreshes then skip it.
            RefreshUnit(unit, shown, visual->second);
        }
        visual->second.Root->SetActive(shown != nullptr);
    }
}

void BattleView::RefreshUnit(const Core::BattleUnit& unit, const UnitView* view, UnitVisual& visual) {
    // A unit without a view falls back to the battle's own values, which supply its final health
    // and tile.
    const int32_t health = view != nullptr ? view->Health : unit.Health();
    const int32_t maxHealth = view != nullptr ? view->MaxHealth : unit.MaxHealth();
    const GridPosition tile = view != nullptr ? view->Position : unit.Position();

    // Grid Y becomes world Z: tile (3, 5) gives (3, 0.02, 5). After the first refresh this is only
    // a goal, and the root is not moved here.
    visual.TargetPosition = {float(tile.X), FigureHeight, float(tile.Y)};
    if (visual.LastHealth < 0) {
        visual.Root->SetLocalPosition(visual.TargetPosition); // the first refresh places at once
    } else if (health < visual.LastHealth) {
        // The difference is negative and brings its own minus sign: from 10 to 7 shows "-3".
        // Unchanged or rising health creates no number.
        _numbers.push_back({std::to_string(health - visual.LastHealth), visual.TargetPosition + glm::vec3(0, 1.6f, 0),
                            NumberSeconds, BattleColors::DamageNumber});
        visual.Flash = FlashSeconds;
        // Reached only when health has just dropped, so a unit that stays dead does not repeat the
        // cue.
        if (health < 1 && _sound != nullptr) {
            _sound->UnitDefeat();
        }
    }
    // Stored after the comparison above, which would otherwise never see a drop.
    visual.LastHealth = health;
    // A maximum below 1 gives an empty bar instead of a division by zero. The casts keep the
    // fraction, so 7 of 10 is 0.7 and not 0.
    visual.TargetHealth = maxHealth < 1 ? 0.0f : std::clamp(float(health) / float(maxHealth), 0.0f, 1.0f);
    DrawHealth(visual, visual.TargetHealth);

    using namespace BattleColors;
    const Presentation::TileMarker marker = _model->MarkerAt(tile);
    // Only these three markers light the frame; any other marker on the tile leaves it hidden.
    const bool marked = view != nullptr && (marker == Presentation::TileMarker::Target ||
                                            marker == Presentation::TileMarker::PendingTarget ||
                                            marker == Presentation::TileMarker::Threatened);
    visual.MarkerFrame->SetActive(marked);
    visual.MarkerFrame->Renderer()->Material().Tint = ColorFor(marker);
    const bool active = view != nullptr && view->IsActive;
    const bool canAct = view != nullptr && view->CanAct;
    // The active unit takes precedence over one that can merely act. All others are darkened,
    // including a unit on its last refresh after dying.
    visual.PlateColor = active   ? Toward(visual.SideColor, ActiveOutline, 0.6f)
                        : canAct ? Toward(visual.SideColor, White, 0.22f)
                                 : Toward(visual.SideColor, Black, 0.45f);
    TintPlate(visual);
}

void BattleView::DrawHealth(UnitVisual& visual, float tintFraction) {
    // The width follows ShownHealth while the colour follows the fraction passed in. RefreshUnit
    // passes TargetHealth, so the colour can change before the bar has shrunk.
    const float drawn = visual.HealthBarWidth * visual.ShownHealth;
    glm::vec3 position = visual.HealthFill->LocalPosition();
    // A quad scales about its centre, so it must shift as it shrinks. At half health 0.46 is drawn
    // at x = -0.23, and the left edge stays at -0.46 as on a full bar.
    position.x = -(visual.HealthBarWidth - drawn) / 2; // left-aligned
    visual.HealthFill->SetLocalPosition(position);
    visual.HealthFill->SetLocalScale({drawn, HealthFillHeight, 1});
    // An empty bar is switched off so that no quad of zero width is drawn.
    visual.HealthFillRenderer->SetEnabled(drawn > 0.0f);
    visual.HealthFillRenderer->Material().Tint = BattleColors::HealthColor(tintFraction);
}

void BattleView::TintPlate(const UnitVisual& visual) {
    Color color = visual.PlateColor;
    if (visual.Flash > 0) {
        // The flash starts fully white and fades with the time left: 0.15 of 0.3 seconds is
        // halfway. PlateColor itself stays untouched, so the plate returns to it when the flash
        // ends.
        color = BattleColors::Toward(color, BattleColors::White, std::min(1.0f, visual.Flash / FlashSeconds));
    }
    visual.Back->Renderer()->Material().Tint = color;
}

} // namespace Quorvane::BattleScene
