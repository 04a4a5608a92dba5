#include "app/RatingChart.h"

#include "app/ScreenBuilders.h"
#include "app/ScreenText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Quorvane::App {

using Host::TextAlign;

namespace {

constexpr glm::vec2 BottomLeft{0, 0};
constexpr glm::vec2 TopLeft{0, 1};
constexpr float DotSize = 14;
constexpr float LineWidth = 3;
constexpr float BandWidth = 2;
// A range narrower than this is widened about its middle, so a few points of change do not fill
// the whole height as if they were a climb.
constexpr int32_t LeastSpan = 60;
// A league line this close above or below the line is taken into the range, so the chart shows how
// far the next league (or the fall into the one below) is.
constexpr int32_t LeagueReach = 120;
constexpr int32_t LeagueMargin = 10;
constexpr Color BandColour{UiTheme::InkFaint.R, UiTheme::InkFaint.G, UiTheme::InkFaint.B, 0.35f};
constexpr Color BandCaptionColour{UiTheme::InkFaint.R, UiTheme::InkFaint.G, UiTheme::InkFaint.B, 0.8f};
constexpr const char* CaptionText = "SİNYAL SEYRİ";

Element& Unhit(Element& element) {
    element.Get<Host::Ui::Image>()->HitTestable = false;
    return element;
}

} // namespace

void RatingChart::Ratings(int32_t current, std::span<const Server::MatchRow> newestFirst, std::vector<int32_t>& out) {
    const size_t count = std::min(newestFirst.size(), MostMatches);
    out.resize(count + 1);
    int32_t rating = current;
    out[count] = rating;
    for (size_t i = 0; i < count; ++i) {
        const Server::MatchRow& match = newestFirst[i];
        rating -= match.ratingAfter - match.ratingBefore;
        out[count - 1 - i] = rating;
    }
}

// --- Building -----------------------------------------------------------------------------------

Element& RatingChart::Build(Element& parent) {
    Element& card = UiKit::Card("RatingChart", parent, UiTheme::Surface, UiTheme::Line, 8);
    Unhit(card);
    _card = &card;
    Element& caption = UiKit::Label("Caption", card, CaptionText, UiTheme::SizeTiny, UiTheme::InkFaint);
    UiKit::Place(caption, TopLeft, TopLeft, {24, -10}, {600, 28});
    LabelOf(caption).Wrap = false;
    LabelOf(caption).CharacterSpacing = 4;

    Element& plot = UiKit::Rect("Plot", card);
    plot.SetAnchors({0, 0}, {1, 1});
    plot.SetOffsetMin({32, 22});
    plot.SetOffsetMax({-120, -48});
    _plot = &plot;
    for (size_t i = 0; i < _bands.size(); ++i) {
        Element& line = Unhit(UiKit::Panel("Band", plot, BandColour));
        line.SetAnchors({0, 0}, {1, 0});
        line.SetPivot({0.5f, 0.5f});
        line.SetSizeDelta({0, BandWidth});
        // The league's name stands just past the right end of its line, written only while shown.
        Element& name = UiKit::Label("BandName", plot, "", UiTheme::SizeTiny, BandCaptionColour);
        name.SetAnchors({1, 0}, {1, 0});
        name.SetPivot({0, 0.5f});
        name.SetSizeDelta({104, 26});
        LabelOf(name).Wrap = false;
        _bands[i] = Band{&line, &name};
    }
    for (Element*& segment : _segments) {
        segment = &Unhit(UiKit::Panel("Segment", plot, UiTheme::Accent));
        segment->SetAnchors(BottomLeft, BottomLeft);
        segment->SetPivot({0, 0.5f});
    }
    for (Element*& point : _points) {
        point = &Unhit(UiKit::Card("Point", plot, UiTheme::InkSoft, std::nullopt, int32_t(DotSize / 2)));
        point->SetAnchors(BottomLeft, BottomLeft);
        point->SetPivot({0.5f, 0.5f});
        point->SetSizeDelta({DotSize, DotSize});
    }
    _ratings.reserve(MostMatches + 1);
    _drawnRatings.reserve(MostMatches + 1);
    _won.reserve(MostMatches);
    _drawnWon.reserve(MostMatches);
    card.SetActive(false);
    return card;
}

// --- Showing ------------------------------------------------------------------------------------

void RatingChart::Hide() { _card->SetActive(false); }

void RatingChart::Show(int32_t current, std::span<const Server::MatchRow> newestFirst) {
    if (newestFirst.empty()) {
        Hide();
        return;
    }
    _card->SetActive(true);
    Ratings(current, newestFirst, _ratings);
    const size_t count = _ratings.size() - 1;
    _won.resize(count);
    for (size_t i = 0; i < count; ++i) {
        _won[count - 1 - i] = newestFirst[i].won;
    }
    // The plot's size is that of the last layout; a first frame or a new window shape places the
    // chart again on the next.
    const glm::vec2 plotSize = _plot->Rect().Size();
    if (plotSize == _drawnFor && _ratings == _drawnRatings && _won == _drawnWon) {
        return;
    }
    _drawnFor = plotSize;
    _drawnRatings = _ratings;
    _drawnWon = _won;
    Draw(plotSize);
}

void RatingChart::Draw(glm::vec2 plotSize) {
    const auto [low, high] = std::minmax_element(_ratings.begin(), _ratings.end());
    _low = *low;
    _high = *high;
    for (const LeagueBand& league : Leagues) {
        if (league.From > *high && league.From - *high <= LeagueReach) {
            _high = std::max(_high, league.From + LeagueMargin);
        }
        if (league.From < *low && *low - league.From <= LeagueReach) {
            _low = std::min(_low, league.From - LeagueMargin);
        }
    }
    if (_high - _low < LeastSpan) {
        const int32_t middle = (_low + _high) / 2;
        _low = middle - LeastSpan / 2;
        _high = _low + LeastSpan;
    }

    // Before its first layout the plot has no size yet; the next frame places the line.
    const size_t count = plotSize.x > 0 && plotSize.y > 0 ? _ratings.size() : 0;
    for (size_t i = 0; i < _points.size(); ++i) {
        Element& point = *_points[i];
        point.SetActive(i < count);
        if (i >= count) {
            continue;
        }
        point.SetAnchoredPosition(PointAt(i, plotSize));
        // The first point is where the listed matches began; every other one is a match's outcome.
        point.Get<Host::Ui::Image>()->Tint = i == 0 ? UiTheme::InkSoft : _won[i - 1] ? UiTheme::Good : UiTheme::Bad;
    }
    for (size_t i = 0; i < _segments.size(); ++i) {
        Element& segment = *_segments[i];
        segment.SetActive(i + 1 < count);
        if (i + 1 >= count) {
            continue;
        }
        const glm::vec2 from = PointAt(i, plotSize);
        const glm::vec2 step = PointAt(i + 1, plotSize) - from;
        segment.SetAnchoredPosition(from);
        segment.SetSizeDelta({std::hypot(step.x, step.y), LineWidth});
        segment.SetRotation(float(std::atan2(step.y, step.x) * 180.0 / std::numbers::pi));
    }
    for (size_t i = 0; i < _bands.size(); ++i) {
        const int32_t from = Leagues[i].From;
        const bool shown = count > 0 && from > _low && from < _high;
        _bands[i].Line->SetActive(shown);
        _bands[i].Caption->SetActive(shown);
        SetText(LabelOf(*_bands[i].Caption), shown ? Leagues[i].Name : std::string_view());
        const float y = HeightOf(from, plotSize.y);
        _bands[i].Line->SetAnchoredPosition({0, y});
        _bands[i].Caption->SetAnchoredPosition({8, y});
    }
}

// Oldest on the left, the current rating on the right (there are always two points at least).
glm::vec2 RatingChart::PointAt(size_t index, glm::vec2 plotSize) const {
    const float x = plotSize.x * float(index) / float(_ratings.size() - 1);
    return {x, HeightOf(_ratings[index], plotSize.y)};
}

float RatingChart::HeightOf(int32_t rating, float plotHeight) const {
    return plotHeight * float(rating - _low) / float(_high - _low);
}

} // namespace Quorvane::App
