#include "kelvane/outputs/PlotLabels.h"

#include <algorithm>
#include <cstdio>

namespace kelvane::plot {

namespace {

// Event lines closer than this are drawn as one; labels keep this far from
// their lines, from each other and from the page's edges.
constexpr double kSameLinePx = 3, kLabelGapPx = 5, kPageEdgePx = 6;

// The events of one time axis whose lines fall within a few pixels of each
// other: one line, its events in order.
struct EventLine {
    double x, t;
    std::vector<std::string> texts;
    std::vector<double> times;
};

double XOf(double t, const Range& time) {
    return kPanelsLeftPx + (t - time.lo) / (time.hi - time.lo) * (kPanelsRightPx - kPanelsLeftPx);
}

// The label a mark shows: with several plug-in vessels, whose event it is.
std::string MarkLabel(const StagingMark& m, bool several) {
    return several && !m.vessel.empty() ? m.label + " (" + m.vessel + ")" : m.label;
}

// A vessel's own panels (`own`) show its marks and those of no vessel, its name left out.
std::vector<EventLine> EventLines(const std::vector<StagingMark>& marks, const Range& time, bool several,
                                  const std::string* own) {
    std::vector<const StagingMark*> inTime;
    for (const StagingMark& m : marks) {
        if (!(m.t >= time.lo && m.t <= time.hi)) continue;
        if (own != nullptr && !m.vessel.empty() && m.vessel != *own) continue;
        inTime.push_back(&m);
    }
    std::stable_sort(inTime.begin(), inTime.end(), [](const StagingMark* a, const StagingMark* b) { return a->t < b->t; });
    std::vector<EventLine> lines;
    for (const StagingMark* m : inTime) {
        const double x = XOf(m->t, time);
        if (lines.empty() || x - lines.back().x >= kSameLinePx) lines.push_back({x, m->t, {}, {}});
        lines.back().texts.push_back(MarkLabel(*m, several && own == nullptr));
        lines.back().times.push_back(m->t);
    }
    return lines;
}

std::string Seconds(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", t);
    return text;
}

// A label for each run of lines that share one: it names their events in
// order ("payload grappled, payload release, Kite-MMU created"), or counts
// them ("5 events 2032–2288 s") where the names leave no room on either
// side. A label stands right of its lines unless it would run off the
// page, then left of them. `joined[i]`: line i shares the label of line i + 1.
std::vector<Label> LabelsOf(const std::vector<EventLine>& lines, const std::vector<bool>& joined,
                            std::vector<std::pair<size_t, size_t>>& runs) {
    const auto width = [](const std::string& text) { return TextWidthPx(text, kMarkTextSize); };
    std::vector<Label> labels;
    runs.clear();
    for (size_t first = 0; first < lines.size();) {
        size_t last = first;
        while (joined[last]) ++last;
        Label label;
        std::vector<std::string> texts;
        size_t events = 0;
        for (size_t i = first; i <= last; ++i) {
            label.lines.push_back(lines[i].x);
            texts.insert(texts.end(), lines[i].texts.begin(), lines[i].texts.end());
            events += lines[i].times.size();
        }
        const double x0 = label.lines.front(), x1 = label.lines.back();
        const auto fitsRight = [&](double w) { return x1 + kLabelGapPx + w <= kWidthPx - kPageEdgePx; };
        const auto fitsLeft = [&](double w) { return x0 - kLabelGapPx - w >= kPageEdgePx; };
        label.text = Join(texts, ", ");
        if (!fitsRight(width(label.text)) && !fitsLeft(width(label.text))) {
            const std::string from = Seconds(lines[first].times.front()), to = Seconds(lines[last].times.back());
            label.text = std::to_string(events) + " events " + (from == to ? "at " + from : from + "\u2013" + to) + " s";
        }
        const double w = label.width = width(label.text);
        label.leftOfLines = !fitsRight(w) && (fitsLeft(w) || x0 > kWidthPx - x1);
        label.anchor = label.leftOfLines ? x0 - kLabelGapPx : x1 + kLabelGapPx;
        labels.push_back(std::move(label));
        runs.push_back({first, last});
        first = last + 1;
    }
    return labels;
}

// The part of its strip's row a label takes: its text and the join of its lines.
std::pair<double, double> SpanOf(const Label& l) {
    return l.leftOfLines ? std::pair{l.anchor - l.width, l.lines.back()} : std::pair{l.lines.front(), l.anchor + l.width};
}

// Each label in the lowest row where it covers no other label's text, and
// where no lead crosses text: a lead rises from the panels to its label's
// row, so a label whose text reaches over another's line stands above it.
// Labels right of their lines are stacked from the right, those left of
// them from the left: close events step up like stairs. Two labels that
// no rows can keep apart (each reaching over the other's lines) are
// returned, to share one label; {n, n} when every label has its row.
std::pair<size_t, size_t> StackRows(std::vector<Label>& labels) {
    const size_t n = labels.size();
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Label &p = labels[a], &q = labels[b];
        if (p.leftOfLines != q.leftOfLines) return !p.leftOfLines;
        return p.leftOfLines ? p.lines.front() < q.lines.front() : p.lines.front() > q.lines.front();
    });
    const auto crosses = [](const Label& lead, std::pair<double, double> text) {
        return std::any_of(lead.lines.begin(), lead.lines.end(),
                           [&](double x) { return x > text.first - kLabelGapPx && x < text.second + kLabelGapPx; });
    };
    std::vector<size_t> placed;
    for (size_t i : order) {
        Label& l = labels[i];
        const std::pair<double, double> span = SpanOf(l);
        const auto fits = [&](int row) {
            for (size_t j : placed) {
                const Label& m = labels[j];
                const std::pair<double, double> other = SpanOf(m);
                if (m.row == row && span.first < other.second + kLabelGapPx && other.first < span.second + kLabelGapPx)
                    return false;
                if ((m.row > row && crosses(m, span)) || (m.row < row && crosses(l, other))) return false;
            }
            return true;
        };
        for (l.row = 0; l.row <= static_cast<int>(n) && !fits(l.row);) ++l.row;
        if (l.row > static_cast<int>(n))
            for (size_t j : placed)
                if (crosses(l, SpanOf(labels[j])) || crosses(labels[j], span)) return {std::min(i, j), std::max(i, j)};
        placed.push_back(i);
    }
    return {n, n};
}

// Events closer to the first of them than the wider of the two's labels
// share one label; so do two labels no rows can keep apart, each reaching
// over the other's lines (events too many for their room end up counted).
std::vector<Label> PlaceLabels(const std::vector<EventLine>& lines) {
    const auto widest = [](const EventLine& l) {
        double w = 0;
        for (const std::string& text : l.texts) w = std::max(w, TextWidthPx(text, kMarkTextSize));
        return w;
    };
    std::vector<bool> joined(lines.size(), false);
    for (size_t first = 0, i = 0; i + 1 < lines.size(); ++i) {
        joined[i] = lines[i + 1].x - lines[first].x < std::max(widest(lines[first]), widest(lines[i + 1])) + kLabelGapPx;
        if (!joined[i]) first = i + 1;
    }
    std::vector<std::pair<size_t, size_t>> runs;
    for (;;) {
        std::vector<Label> labels = LabelsOf(lines, joined, runs);
        const auto [a, b] = StackRows(labels);
        if (a == labels.size()) return labels;
        for (size_t i = runs[a].first; i < runs[b].second; ++i) joined[i] = true;
    }
}

}  // namespace

std::string Join(const std::vector<std::string>& parts, std::string_view between) {
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) out += between;
        out += p;
    }
    return out;
}

EventMarks MarksOf(const std::vector<StagingMark>& marks, const Range& time, bool several, const std::string* own) {
    const std::vector<EventLine> lines = EventLines(marks, time, several, own);
    EventMarks out{{}, PlaceLabels(lines)};
    for (const EventLine& l : lines) out.lines.push_back(l.t);
    return out;
}

}  // namespace kelvane::plot
