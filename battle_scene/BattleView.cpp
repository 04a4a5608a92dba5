/*
 * Builds one battle and the scene that shows it, then carries each change of the battle state over
 * to the scene. Start runs the stages in a fixed order: battle and presenter, tiles, figures,
 * camera, first Refresh. Refresh is the bridge afterwards: it asks the presenter for a new view
 * model, tints the tile overlays from it, and compares each unit with the values stored in its
 * UnitVisual to find moves and damage. Moves become glides and damage becomes pending hits, whose
 * timers live in the UnitVisual. The scene nodes are held as raw pointers under one root node,
 * which the destructor takes out of the scene.
 */
#include "battle_scene/BattleView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "battle_scene/BattleColors.h"
#include "battle_scene/BattleTexts.h"
#include "battle_scene/BoardGeometry.h"
#include "battle_scene/BoardTextures.h"
#include "battle_scene/ClassEmblem.h"
#include "core/Placement.h"
#include "core/TileScratch.h"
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

// Separates the layers of a figure's panel in depth, so that quads in one plane do not fight over
// the same pixels. In the panel's own space a smaller z is nearer the camera: marker frame at
// +0.004, plate at 0, portrait at -0.004.
constexpr float LayerStep = 0.004f;
constexpr float PortraitInset = 0.07f; // the plate's rim around the portrait, board units
constexpr float MarkerFrameRim = 0.06f;
constexpr float BaseSize = 0.88f;
constexpr float TileSize = 0.94f;
constexpr float TileThickness = 0.1f;
constexpr float TileTop = TileThickness / 2;
// A figure's foot must stand above the tile's top face: 0.052 against 0.1 / 2 = 0.05. A thicker
// tile therefore needs a higher FootHeight, and this stops the build until both agree.
static_assert(BattleView::FootHeight > TileTop);
// The marker overlays lie just over the tile tops, the figures' rings over them.
constexpr float OverlayHeight = TileTop + 0.006f;
constexpr float BaseHeight = TileTop + 0.012f;
constexpr float GroundDepth = -0.08f;
// The ground reaches this far past the board on every side, so it fills the widest window.
constexpr float GroundReach = 40.0f;

// The key light comes from the viewer's upper left (the board's far left): tile tops and block
// tops are brightest, the blocks' left sides lit less, their fronts and right sides in the ambient
// alone, so a block reads as solid; each block casts a soft shadow toward the lower right.
constexpr glm::vec3 KeyLight{-0.5f, 0.8f, 0.35f};
constexpr float Ambient = 0.45f;
constexpr glm::vec2 ShadowOffset{0.26f, -0.2f}; // along x and z, away from the light
constexpr Color ShadowTint{0, 0, 0, 0.55f};

// The mesh is made on the first call and shared by every quad after it, so a board of many tiles
// holds one copy of the geometry. Size, tint and texture belong to the node instead.
const std::shared_ptr<const Host::Mesh>& DuzlemMesh() {
    static const auto mesh = Host::MakeQuadMesh();
    return mesh;
}

const std::shared_ptr<const Host::Mesh>& KupMesh() {
    static const auto mesh = Host::MakeCubeMesh();
    return mesh;
}

} // namespace

// Only stores references and sets defaults; nothing enters the scene before Start. _arena points
// at the catalog's default from the beginning, so Arena() can dereference it even when Configure
// is never called.
BattleView::BattleView(Host::UiLayer& ui, Audio::UiSound* sound)
    : _ui(ui), _sound(sound), _overlay(ui.Overlay()), _arena(&Core::ArenaCatalog::Default()),
      _style(ArenaStyle::Default()), _opponentName(BattleTexts::DefaultOpponentName),
      _playerName(BattleTexts::DefaultPlayerName) {
    using Host::TextAlign;
    _sectionStyle = {18, true, TextAlign::UpperLeft, {0.62f, 0.78f, 0.95f, 1}, false};
    _fadedStyle = {16, false, TextAlign::UpperLeft, {0.66f, 0.68f, 0.72f, 1}, true};
    // Copied after _sectionStyle is filled in, so the team headings share its size and alignment
    // and differ in tint alone. The enemy label below is derived from the unit label in the same
    // way.
    _mineStyle = _sectionStyle;
    _mineStyle.Tint = {0.33f, 0.84f, 0.55f, 1};
    _theirsStyle = _sectionStyle;
    _theirsStyle.Tint = {0.90f, 0.33f, 0.33f, 1};
    _labelStyle = {17, true, TextAlign::MiddleCenter, {0.58f, 0.62f, 0.70f, 1}, false};
    _unitLabelStyle = {14, true, TextAlign::MiddleCenter, {0.62f, 0.95f, 0.75f, 1}, false};
    _nameStyle = {14, true, TextAlign::MiddleCenter, {1, 1, 1, 1}, false};
    _enemyLabelStyle = _unitLabelStyle;
    _enemyLabelStyle.Tint = {1.00f, 0.66f, 0.62f, 1};
    _damageStyle = {20, true, TextAlign::MiddleCenter, {1, 1, 1, 1}, false};
    _bandStyle = {26, true, TextAlign::MiddleCenter, {1, 1, 1, 1}, false};
}

BattleView::~BattleView() {
    // The overlay callback set in Start captures this view, and the UI layer outlives it. Left in
    // place, the next overlay pass would call into a destroyed object.
    _ui.DrawOverlay = nullptr;
    // The root is null when the view was never started. Removing it takes the tiles, shadows and
    // figures below it out of the scene as well.
    if (_root != nullptr) {
        GetHost().Scene().Root().RemoveChild(*_root);
    }
}

void BattleView::Configure(std::span<const std::string> player, std::span<const std::string> enemy,
                           const Core::ArenaDefinition* arena, std::span<const std::string> playerLoadout,
                           std::span<const std::string> enemyLoadout) {
    // An empty list means "keep the current team", so a caller can replace one side alone.
    if (!player.empty()) {
        playerTeam.assign(player.begin(), player.end());
    }
    if (!enemy.empty()) {
        enemyTeam.assign(enemy.begin(), enemy.end());
    }
    // Gear differs from the names: it is replaced on every call, so an empty loadout discards what
    // an earlier call had set.
    _playerGear = Core::KusamiCoz(playerLoadout);
    _enemyGear = Core::KusamiCoz(enemyLoadout);
    if (arena != nullptr) {
        // Only the pointer is kept. The definition has to stay alive as long as the view, because
        // Start and Arena() read it later.
        _arena = arena;
        width = arena->Width();
        height = arena->Height();
    }
}

void BattleView::ConfigurePvp(const Server::MatchSetup& setup, CommandsCallback onCommands) {
    // Storing a set-up is what makes this a player-versus-player battle: IsPvp tests for it, and
    // BuildBattle then ignores the team lists and gear. It has to happen before Start.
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

Color BattleView::ColorFor(Presentation::TileMarker marker) { return BattleColors::ColorFor(marker); }

const UnitVisual* BattleView::VisualOf(const std::string& unitId) const {
    // Gives null for an unknown id and before the figures are built. The pointer leads into the
    // map's own entry, which stays at its address while other entries are added.
    const auto found = _unitObjects.find(unitId);
    return found == _unitObjects.end() ? nullptr : &found->second;
}

const Node* BattleView::TileBlock(GridPosition tile) const {
    const auto found = _tiles.find(tile);
    return found == _tiles.end() ? nullptr : found->second;
}

const Node* BattleView::TileOverlay(GridPosition tile) const {
    // Raised tiles have no overlay, so they give null here although TileBlock finds their block.
    const auto found = _tileOverlays.find(tile);
    return found == _tileOverlays.end() ? nullptr : found->second;
}

glm::vec3 BattleView::FigureTop() const {
    // BuildFigure turns the figures half way round on a turned board, so their panels lean the
    // other way along z. The sign flip keeps this offset in line with what is drawn.
    const glm::vec3 up = BoardGeometry::FigureUp();
    return Turned() ? glm::vec3(up.x, up.y, -up.z) : up;
}

void BattleView::SetCoveredBottom(float pixels) {
    // A driving screen may pass the same value again and again; only a real change costs a new
    // camera fit.
    if (pixels != _coveredBottom) {
        _coveredBottom = pixels;
        _screenWidth = 0; // the camera fits again in the next frame
    }
}

// False as long as there is no presenter. BuildBattle must therefore run before the tiles, figures
// and camera, all of which ask for the turn.
bool BattleView::Turned() const { return _presenter && _presenter->MyTeam() == Team::Enemy; }

BoardGeometry::FigureMarks BattleView::MarksAt(const glm::vec3& foot, float nameWidth) const {
    return BoardGeometry::MarksAt(GetHost().Scene().MainCamera(), foot, _overlay.Scale(), nameWidth);
}

// ---------------------------------------------------------------------------------------------
// Construction

void BattleView::Start() {
    _ui.OverlayReferenceHeight = ReferenceHeight;
    _ui.DrawOverlay = [this](Host::Overlay&) { DrawOverlay(); };
    _root = &GetHost().Scene().Root().AddChild("Battle");
    try {
        // Only the rules' part is guarded, and only against std::invalid_argument and types
        // derived from it; other exceptions leave Start.
        BuildBattle();
    } catch (const std::invalid_argument& error) {
        // A set-up the rules cannot build (a board too large, two units with one id): the view
        // stays empty and offers only the way back.
        Host::LogError(error.what());
        // Without a battle and a presenter, Refresh returns at once, IsOngoing is false and Turned
        // is false. The overlay callback and the empty root stay, so the view can still draw its
        // way out.
        _battle.reset();
        _presenter.reset();
        return;
    }
    // The order matters: BuildTiles picks the arena style whose ground colour PlaceCamera uses,
    // and BuildUnits fills the map that Refresh looks units up in.
    BuildTiles();
    BuildUnits();
    if (setUpCamera) {
        PlaceCamera();
    }
    Refresh();
}

void BattleView::BuildBattle() {
    // A server set-up takes precedence and brings its own board size, units and blocked tiles.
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
    // Placement errors are logged and do not stop the battle: it goes on with the units that the
    // placement returned.
    for (const std::string& line : placement.ErrorLines) {
        Host::LogError(line);
    }
    // The arena decides the board size here, so values written straight to the public width and
    // height are overwritten.
    width = _arena->Width();
    height = _arena->Height();
    _battle = std::make_unique<Core::Battle>(std::move(placement.Field), std::move(placement.Units));
    _presenter = std::make_unique<Presentation::BattlePresenter>(*_battle);
    _presenter->SetMyTeam(Team::Player);
    _blockedTiles = {_arena->BlockedTiles().begin(), _arena->BlockedTiles().end()};
}

void BattleView::BuildFromSetup(const Server::MatchSetup& setup) {
    width = setup.width;
    height = setup.height;
    std::vector<std::string> missing;
    // Names that could not be resolved come back through the second argument. They are logged, and
    // the battle is still built.
    _battle = std::make_unique<Core::Battle>(Replay::BattleFromSetup(setup, &missing));
    for (const std::string& name : missing) {
        Host::LogError(BattleTexts::MissingCharacter + name);
    }
    _presenter = std::make_unique<Presentation::BattlePresenter>(*_battle);
    _presenter->SetMyTeam(Replay::TeamFromWire(setup.yourTeam));
    // The callback is tested when commands arrive, since calling an empty std::function would
    // throw. The sink captures this view, which also owns the presenter.
    _presenter->SetCommandSink([this](std::span<const Core::BattleCommand> commands) {
        if (_onPvpCommands) {
            _onPvpCommands(commands);
        }
    });
    // The configured arena still gives the floor style and the name; the server's blocked tiles
    // stand raised.
    _blockedTiles.clear();
    // The list is flat: x, y, x, y. For {2, 3, 5, 1, 7} the loop inserts (2, 3) and (5, 1) and
    // ignores the lone 7. Writing the bound as i + 1 < size also handles an empty list, where size
    // - 1 would wrap around to a huge unsigned number.
    for (size_t i = 0; i + 1 < setup.blockedTiles.size(); i += 2) {
        _blockedTiles.insert(GridPosition(setup.blockedTiles[i], setup.blockedTiles[i + 1]));
    }
}

std::shared_ptr<const Host::Texture> BattleView::LoadTexture(const std::string& path, bool repeat) {
    // The result may be null when there is no such picture. Both callers test for that and put a
    // built-in texture in its place.
    return GetHost().Pictures().Get(path, repeat ? Host::TextureWrap::Repeat : Host::TextureWrap::Clamp);
}

Node& BattleView::MakeMeshObject(Node& parent, const std::shared_ptr<const Host::Mesh>& mesh, const glm::vec3& position,
                                 const glm::vec3& scale, const Color& tint,
                                 std::shared_ptr<const Host::Texture> texture, Shading shading) {
    Node& node = parent.AddChild();
    node.SetLocalPosition(position);
    node.SetLocalScale(scale);
    // Each node gets a material of its own, so a later change of tint or texture touches that one
    // piece although the mesh is shared. Exact shading sets neither flag: the piece is unlit and
    // not blended.
    Host::Material material;
    material.Lit = shading == Shading::Lit;
    material.Blended = shading == Shading::Blended;
    material.Tint = tint;
    material.MainTexture = std::move(texture);
    node.AddMeshRenderer(mesh, std::move(material));
    return node;
}

Node& BattleView::MakeCube(Node& parent, const glm::vec3& position, const glm::vec3& scale, const Color& tint,
                           std::shared_ptr<const Host::Texture> texture) {
    return MakeMeshObject(parent, KupMesh(), position, scale, tint, std::move(texture), Shading::Lit);
}

Node& BattleView::MakeQuad(Node& parent, const glm::vec3& position, const glm::vec3& scale, const Color& tint,
                           std::shared_ptr<const Host::Texture> texture, Shading shading) {
    return MakeMeshObject(parent, DuzlemMesh(), position, scale, tint, std::move(texture), shading);
}

void BattleView::BuildTiles() {
    // The style comes from the configured arena in server battles too, where the arena does not
    // decide the size or the blocked tiles.
    _style = ArenaStyle::For(_arena);
    // The arena's packaged floor picture when there is one, else the board's own floor plate.
    std::shared_ptr<const Host::Texture> floor = LoadTexture("Textures/" + _style.Floor, true);
    const std::shared_ptr<const Host::Texture> plate = BoardTextures::FloorPlate();
    const bool packaged = floor != nullptr;
    if (!packaged) {
        floor = plate;
    }
    // A turned board is viewed from the opposite end, so the light takes a half turn about the
    // vertical axis: (-0.5, 0.8, 0.35) becomes (0.5, 0.8, -0.35). The shadows' offset below is
    // reversed for the same reason.
    const bool turned = Turned();
    // The light stays at the viewer's upper left on a turned board too.
    const glm::vec3 toLight = turned ? glm::vec3(-KeyLight.x, KeyLight.y, -KeyLight.z) : KeyLight;
    GetHost().Scene().SetLight(glm::normalize(toLight), Ambient);

    // An 8 wide board gives 8 + 2 * 40 = 88 units of ground. Tile centres run from 0 to 7, so the
    // middle of the ground lies at (8 - 1) / 2 = 3.5.
    const float groundWidth = float(width) + 2 * GroundReach;
    const float groundHeight = float(height) + 2 * GroundReach;
    Node& ground = MakeQuad(*_root, {(float(width) - 1) / 2, GroundDepth, (float(height) - 1) / 2},
                            {groundWidth, groundHeight, 1.0f}, _style.Ground, floor, Shading::Lit);
    ground.SetLocalEulerAngles({90.0f, 0.0f, 0.0f}); // the square faces up
    // One plate a board unit, its joints on the tiles' edges.
    ground.Renderer()->Material().Tiling = {groundWidth, groundHeight};
    ground.Renderer()->Material().Offset = {0.5f, 0.5f};

    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < height; ++y) {
            const GridPosition tile{x, y};
            const bool raised = _blockedTiles.count(tile) != 0;
            // A raised block is centred at half its height and so stands on height 0 with its top
            // at 0.75. A flat tile is centred on 0, which puts its top at TileTop.
            Node& block = raised ? MakeCube(*_root, {float(x), BlockHeight / 2, float(y)},
                                            {TileSize, BlockHeight, TileSize}, _style.Block, BoardTextures::BlockFace())
                                 : MakeCube(*_root, {float(x), 0.0f, float(y)}, {TileSize, TileThickness, TileSize},
                                            _style.Tile, floor);
            _tiles[tile] = &block;
            if (raised) {
                // Away from the light as the viewer sees it, so the other way on a turned board.
                const glm::vec2 away = turned ? -ShadowOffset : ShadowOffset;
                MakeQuad(*_root, {float(x) + away.x, OverlayHeight, float(y) + away.y}, {1.0f, 1.0f, 1.0f}, ShadowTint,
                         BoardTextures::SoftShadow(), Shading::Blended)
                    .SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
            } else {
                // Only free tiles get a marker overlay. Refresh walks this map rather than the
                // whole board, so ShowMarker is never asked for a tile without one.
                Node& overlay = MakeQuad(*_root, {float(x), OverlayHeight, float(y)}, {TileSize, TileSize, 1.0f},
                                         BattleColors::White, nullptr, Shading::Blended);
                overlay.SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
                // Hidden until Refresh finds a marker for the tile.
                overlay.SetActive(false);
                _tileOverlays[tile] = &overlay;
            }
        }
    }
}

void BattleView::BuildUnits() {
    for (const Core::BattleUnit& unit : _battle->Units()) {
        UnitVisual visual;
        // Colours follow the local player and not the fixed team: someone playing Team::Enemy
        // still sees their own units in the PlayerUnit colour.
        visual.SideColor = unit.Team() == _presenter->MyTeam() ? BattleColors::PlayerUnit : BattleColors::EnemyUnit;
        visual.PlateColor = visual.SideColor;
        BuildFigure(unit, visual);
        // Stored after BuildFigure, because the map takes a copy and the node pointers must
        // already be set in it. LastHealth is still -1, which tells the first refresh to place the
        // figure without a glide.
        _unitObjects[unit.Id()] = visual;
    }
}

void BattleView::BuildFigure(const Core::BattleUnit& unit, UnitVisual& visual) {
    visual.Root = &_root->AddChild(unit.Id());
    // A turned board turns its figures with it, so that they face its camera.
    visual.Root->SetLocalEulerAngles({0.0f, Turned() ? 180.0f : 0.0f, 0.0f});
    // Heights here are relative to the root, which stands at FootHeight. 0.062 - 0.052 leaves the
    // ring 0.01 above the foot, and so just over the marker overlay at 0.056.
    visual.Base = &MakeQuad(*visual.Root, {0.0f, BaseHeight - FootHeight, 0.0f}, {BaseSize, BaseSize, 1.0f},
                            visual.SideColor, BoardTextures::BaseRing(), Shading::Blended);
    visual.Base->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});

    // The panel's middle lies half way up from the foot; its layers stack toward the camera.
    Node& panel = visual.Root->AddChild("Panel");
    panel.SetLocalPosition(BoardGeometry::FigureUp() * 0.5f);
    panel.SetLocalEulerAngles({BoardGeometry::FigureLean, 0.0f, 0.0f});
    visual.Panel = &panel;
    const float w = BoardGeometry::FigureSize;
    const float h = BoardGeometry::FigurePanelHeight;
    const float inset = PortraitInset;
    // Larger than the plate by 0.06 on every side and one layer behind it, so only a border shows
    // around the figure.
    visual.MarkerFrame = &MakeQuad(panel, {0, 0, LayerStep}, {w + 2 * MarkerFrameRim, h + 2 * MarkerFrameRim, 1},
                                   BattleColors::TileTarget, nullptr, Shading::Exact);
    visual.MarkerFrame->SetActive(false);
    visual.Back = &MakeQuad(panel, {0, 0, 0}, {w, h, 1}, visual.SideColor, nullptr, Shading::Exact);
    // Portraits are looked up by the unit's name, while nodes and visuals are keyed by its id, so
    // units that share a name share a picture.
    auto portrait = LoadTexture("Portraits/" + unit.Name(), false);
    // A real portrait keeps its own colours under a white tint. The class emblem that stands in
    // for a missing one takes the side colour instead.
    const Color portraitTint = portrait ? BattleColors::White : visual.SideColor;
    if (!portrait) {
        portrait = ClassEmblem(unit.Class());
    }
    visual.Portrait = &MakeQuad(panel, {0, 0, -LayerStep}, {w - 2 * inset, h - 2 * inset, 1}, portraitTint,
                                std::move(portrait), Shading::Exact);
}

void BattleView::PlaceCamera() {
    Host::Camera& camera = GetHost().Scene().MainCamera();
    // Settings that do not depend on the window are made once here. FitCamera holds the rest, so
    // that it can run again when the window or the covered area changes.
    camera.SetPitch(BoardGeometry::CameraPitch);
    camera.SetClipPlanes(BoardGeometry::CameraNear, BoardGeometry::CameraFar);
    camera.SetClearColor(_style.Ground); // the ground's own colour past its edges
    FitCamera();
}

void BattleView::FitCamera() {
    Host::Camera& camera = GetHost().Scene().MainCamera();
    const int32_t screenWidth = GetHost().App().ScreenWidth();
    const int32_t screenHeight = GetHost().App().ScreenHeight();
    // Recorded even when no fit is found below, so these always name the window size that was last
    // tried.
    _screenWidth = screenWidth;
    _screenHeight = screenHeight;
    // A window without height would divide by zero; an aspect of 0 is passed on instead.
    const float aspect = screenHeight > 0 ? float(screenWidth) / float(screenHeight) : 0.0f;
    // The board keeps clear of the overlay's panels, laid out as the next pass will draw them.
    const float scale = Host::OverlayScale(screenWidth, screenHeight, ReferenceHeight, GetHost().App().Density());
    // Overlay units are pixels divided by the scale. The scale is worked out from the current
    // window size and not read from _overlay, so the layout matches the size being fitted.
    const float overlayWidth = float(screenWidth) / scale;
    const float overlayHeight = float(screenHeight) / scale;
    const BoardGeometry::BoardFrame frame =
        FrameFor(ComputeLayout(overlayWidth, overlayHeight, scale), overlayWidth, overlayHeight);
    // width and height are the board's size in tiles here, not the window's. If no fit exists, the
    // camera keeps its previous position and size.
    if (const auto fit = BoardGeometry::FitCamera(width, height, aspect, frame, Turned())) {
        camera.SetOrthographicSize(fit->OrthographicSize);
        camera.SetPosition(fit->Position);
        camera.SetRotation(fit->Rotation);
    }
}

// ---------------------------------------------------------------------------------------------
// Refresh

void BattleView::Refresh() {
    // There is nothing to show after a failed set-up.
    if (!_presenter) {
        return;
    }
    _model = _presenter->Build();
    for (const auto& [tile, overlay] : _tileOverlays) {
        ShowMarker(tile, _model->MarkerAt(tile));
    }
    // Walks the battle's units and not the model's, because a fallen unit may have no entry in the
    // model while its figure still has a defeat to play.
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
            // For example, a unit last seen at 12 health falls and has no view. 12 > 0 lets it
            // through, RefreshUnit reads the battle's 0, records a hit of -12 and sets LastHealth
            // to 0, so the following refresh passes it by.
            RefreshUnit(unit, shown, visual->second);
        }
        // A fallen figure stays while its hit and its defeat play.
        visual->second.Root->SetActive(shown != nullptr || visual->second.Falling());
    }
}

void BattleView::ShowMarker(GridPosition tile, Presentation::TileMarker marker) {
    Node& overlay = *_tileOverlays.at(tile);
    std::shared_ptr<const Host::Texture> pattern = BoardTextures::MarkerPattern(marker);
    // A marker without a pattern hides the overlay. This test has to come before the pointer is
    // moved into the material, which leaves pattern null.
    overlay.SetActive(pattern != nullptr);
    Host::Material& material = overlay.Renderer()->Material();
    material.Tint = ColorFor(marker);
    material.MainTexture = std::move(pattern);
}

void BattleView::RefreshUnit(const Core::BattleUnit& unit, const UnitView* view, UnitVisual& visual) {
    // Without a view the values come straight from the battle's unit, which is how a fallen unit
    // still reports its last health and tile.
    const int32_t health = view != nullptr ? view->Health : unit.Health();
    const int32_t maxHealth = view != nullptr ? view->MaxHealth : unit.MaxHealth();
    const GridPosition tile = view != nullptr ? view->Position : unit.Position();

    const glm::vec3 target{float(tile.X), FootHeight, float(tile.Y)};
    if (visual.LastHealth < 0) {
        visual.Root->SetLocalPosition(target); // the first refresh places at once
    } else if (target != visual.TargetPosition) {
        // Has to run before TargetPosition is overwritten, since the old target is the only record
        // of the tile the figure came from. Rounding turns (3, 0.052, 5) back into tile (3, 5);
        // the grid's Y is the scene's z.
        StartGlide(visual,
                   {int32_t(std::lround(visual.TargetPosition.x)), int32_t(std::lround(visual.TargetPosition.z))},
                   tile);
    }
    visual.TargetPosition = target;
    // The bar's share, 28 of 40 being 0.7. A maximum below 1 gives an empty bar instead of a
    // division by zero.
    const float healthShare = maxHealth < 1 ? 0.0f : std::clamp(float(health) / float(maxHealth), 0.0f, 1.0f);
    // Damage is found by comparison with the last refresh: from 40 to 28 gives -12. A LastHealth
    // of -1 means there is no earlier value, so the first refresh never counts as a hit.
    if (visual.LastHealth >= 0 && health < visual.LastHealth) {
        if (visual.Hit) {
            LandHit(visual); // an earlier hit still waiting shows now, so none is lost
        }
        // The hit lands when its attack strikes: at once for damage that no attack brought.
        visual.Hit = UnitVisual::PendingHit{visual.IncomingIn, health - visual.LastHealth, healthShare, health < 1};
        // The wait belongs to one hit. Without this reset, later damage that no attack brought
        // would be delayed too.
        visual.IncomingIn = 0;
        if (visual.Hit->In <= 0) {
            LandHit(visual);
        }
    } else if (!visual.Hit) {
        // Healing or unchanged health moves the bar straight away. While a hit is waiting its
        // target is left alone, so the bar does not drop before the strike lands.
        visual.TargetHealth = healthShare;
    }
    // Updated only now, because the placing and the damage test above compare against the previous
    // value.
    visual.LastHealth = health;

    using namespace BattleColors;
    const Presentation::TileMarker marker = _model->MarkerAt(tile);
    // A fallen unit gets no frame, even when its tile carries one of these markers.
    const bool marked = view != nullptr && (marker == Presentation::TileMarker::Target ||
                                            marker == Presentation::TileMarker::PendingTarget ||
                                            marker == Presentation::TileMarker::Threatened);
    visual.MarkerFrame->SetActive(marked);
    visual.MarkerFrame->Renderer()->Material().Tint = ColorFor(marker);
    const bool active = view != nullptr && view->IsActive;
    const bool canAct = view != nullptr && view->CanAct;
    // Being active outranks being able to act. Everything else is darkened, a fallen unit
    // included, as it has no view.
    visual.PlateColor = active   ? Toward(visual.SideColor, ActiveOutline, 0.6f)
                        : canAct ? Toward(visual.SideColor, White, 0.22f)
                                 : Toward(visual.SideColor, Black, 0.45f);
    // The active unit's ring burns in the highlight colour and a size larger.
    visual.Base->Renderer()->Material().Tint = active ? ActiveOutline : visual.SideColor;
    // 0.88 * 1.12 is about 0.99, so the enlarged ring still fits within one board unit.
    visual.Base->SetLocalScale(
        glm::vec3(active ? BaseSize * 1.12f : BaseSize, active ? BaseSize * 1.12f : BaseSize, 1));
    // Comes last, since it reads PlateColor and replaces the alpha of the ring's tint that was
    // just set.
    TintPlate(visual);
}

// The glide runs along the walked tiles: from where the figure stands (mid-way through an earlier
// glide, perhaps) over the centre of each tile of the way, a MoveSeconds a tile.
void BattleView::StartGlide(UnitVisual& visual, GridPosition from, GridPosition to) {
    // One byte per tile, cleared to 0. MarkOccupied writes through the bare pointer, so the buffer
    // has to cover the whole field.
    Core::TileScratch<uint8_t> occupied(_battle->Field().TileCount(), 0);
    _battle->MarkOccupied(occupied.Data());
    const std::vector<GridPosition> tiles = BoardGeometry::WalkedPath(_battle->Field(), occupied.Data(), from, to);
    // The path opens at the figure's present position and the loop skips the first walked tile. A
    // figure caught in mid-glide thus carries on from where it is and does not jump back to a tile
    // centre.
    visual.Path.assign(1, visual.Root->LocalPosition());
    for (size_t i = 1; i < tiles.size(); ++i) {
        visual.Path.emplace_back(float(tiles[i].X), FootHeight, float(tiles[i].Y));
    }
    visual.MoveDone = 0;
    // One step takes 0.22 s and two take 0.44 s; three would take 0.66 s and are cut to 0.6 s. The
    // lower bound keeps the duration above zero, even for a path without a step.
    visual.MoveSeconds = std::clamp(float(tiles.size() - 1) * MoveSeconds, MoveSeconds, MoveLimitSeconds);
}

void BattleView::TintPlate(const UnitVisual& visual, float shown) {
    Color color = visual.PlateColor;
    // The flash fades as its timer runs down: with 0.15 of 0.3 s left, the plate is half way to
    // white. The cap stops a longer timer from overshooting.
    if (visual.Flash > 0) {
        color = BattleColors::Toward(color, BattleColors::White, std::min(1.0f, visual.Flash / FlashSeconds));
    }
    // A defeat fades the whole figure out.
    if (visual.Defeat > 0) {
        // Multiplies with the glide's own fade: a figure shown at 0.5 with 0.3 of 0.6 s of its
        // defeat left ends at 0.25.
        shown *= visual.Defeat / DefeatSeconds;
    }
    color.A = shown;
    visual.Back->Renderer()->Material().Tint = color;
    // Only the alpha changes for the portrait and the ring. Their colours were chosen elsewhere,
    // by BuildFigure and RefreshUnit, and must survive the fade.
    visual.Portrait->Renderer()->Material().Tint.A = shown;
    visual.Base->Renderer()->Material().Tint.A = shown;
}

} // namespace Quorvane::BattleScene
