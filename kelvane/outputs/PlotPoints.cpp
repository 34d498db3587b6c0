#include "kelvane/outputs/PlotPoints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace kelvane {

namespace {

// Every number of a sample, the mechanisms' among them.
constexpr std::size_t NUMBERS = 11 + stack::JOINTS;

std::array<double, NUMBERS> NumbersOf(const TelemetrySample& s) {
    const MechanismSample& m = s.mechanisms;
    std::array<double, NUMBERS> n{s.altitude, s.speed, s.mass, s.thrust, s.propellant, s.periapsis,
                                  s.apoapsis, m.door,  m.gear, m.grappled, m.released};
    for (std::size_t j = 0; j < stack::JOINTS; ++j) n[11 + j] = m.joints[j];
    return n;
}

// Whether an extreme v of a bucket is one: more than a hundred-thousandth
// of the values away from both of its ends.
bool StandsOut(double v, double first, double last) {
    const double tolerance = 1e-5 * std::max({std::abs(v), std::abs(first), std::abs(last)});
    return !(std::abs(v - first) <= tolerance) && !(std::abs(v - last) <= tolerance);
}

// The samples [from, to) of one bucket less those that are not its first or
// last, nor where a number is lowest or highest (the first such) and stands
// out, nor where it is first not finite; moved together from `from` on, and
// the end of those kept returned. At most 2 + 3 NUMBERS stay: with one more
// they fit the 64 bits of the mask.
std::size_t Prune(std::vector<TelemetrySample>& kept, std::size_t from, std::size_t to) {
    const std::size_t n = to - from;
    if (n <= 2) return to;
    static_assert(2 + 3 * NUMBERS + 1 <= 64);
    const TelemetrySample* s = kept.data() + from;
    std::array<std::size_t, NUMBERS> low{}, high{}, broken{};
    std::array<double, NUMBERS> lowest{}, highest{};
    std::array<bool, NUMBERS> seen{}, seenBroken{};
    for (std::size_t i = 0; i < n; ++i) {
        const std::array<double, NUMBERS> v = NumbersOf(s[i]);
        for (std::size_t k = 0; k < NUMBERS; ++k) {
            if (!std::isfinite(v[k])) {
                if (!seenBroken[k]) seenBroken[k] = true, broken[k] = i;
                continue;
            }
            if (!seen[k] || v[k] < lowest[k]) lowest[k] = v[k], low[k] = i;
            if (!seen[k] || v[k] > highest[k]) highest[k] = v[k], high[k] = i;
            seen[k] = true;
        }
    }
    const std::array<double, NUMBERS> first = NumbersOf(s[0]), last = NumbersOf(s[n - 1]);
    std::uint64_t keep = 1 | (std::uint64_t{1} << (n - 1));
    for (std::size_t k = 0; k < NUMBERS; ++k) {
        if (seen[k] && StandsOut(lowest[k], first[k], last[k])) keep |= std::uint64_t{1} << low[k];
        if (seen[k] && StandsOut(highest[k], first[k], last[k])) keep |= std::uint64_t{1} << high[k];
        if (seenBroken[k]) keep |= std::uint64_t{1} << broken[k];
    }
    std::size_t end = from;
    for (std::size_t i = 0; i < n; ++i)
        if (keep >> i & 1) {
            if (end != from + i) kept[end] = std::move(kept[from + i]);
            ++end;
        }
    return end;
}

bool MechanismsMoved(const MechanismSample& before, const MechanismSample& now) {
    const auto moved = [](double a, double b) { return std::isfinite(a) && std::isfinite(b) && a != b; };
    if (moved(before.door, now.door) || moved(before.gear, now.gear) || moved(before.grappled, now.grappled) ||
        moved(before.released, now.released))
        return true;
    for (std::size_t j = 0; j < stack::JOINTS; ++j)
        if (moved(before.joints[j], now.joints[j])) return true;
    return false;
}

}  // namespace

long long PlotPoints::Thinned::IndexOf(double t) const {
    return static_cast<long long>(std::floor((t - t0_) / width_));
}

void PlotPoints::Thinned::Add(const TelemetrySample& sample) {
    constexpr auto LAST = static_cast<long long>(PLOT_BUCKETS);
    if (kept_.empty()) t0_ = sample.t;
    if (width_ == 0 ? buckets_.size() == PLOT_BUCKETS : IndexOf(sample.t) >= LAST) {
        do Coarsen();
        while (IndexOf(sample.t) >= LAST);
    }
    const long long index = width_ == 0 ? static_cast<long long>(buckets_.size()) : IndexOf(sample.t);
    if (buckets_.empty() || index > buckets_.back().index) buckets_.push_back({index, kept_.size()});
    kept_.push_back(sample);
    kept_.resize(Prune(kept_, buckets_.back().first, kept_.size()));
}

// Twice the width (at first, the width that puts the samples so far into
// half the buckets): the buckets merge in place, each merged one pruned.
void PlotPoints::Thinned::Coarsen() {
    const bool first = width_ == 0;
    const double span = kept_.back().t - t0_;
    width_ = first ? (span > 0 ? 2 * span / PLOT_BUCKETS : 1) : 2 * width_;
    std::size_t to = 0, written = 0;
    for (std::size_t r = 0; r < buckets_.size(); ++r) {
        const std::size_t begin = buckets_[r].first;
        const std::size_t end = r + 1 < buckets_.size() ? buckets_[r + 1].first : kept_.size();
        const long long index = first ? IndexOf(kept_[begin].t) : buckets_[r].index / 2;
        const bool joins = written > 0 && buckets_[written - 1].index == index;
        if (!joins) buckets_[written++] = {index, to};
        for (std::size_t i = begin; i < end; ++i, ++to)
            if (to != i) kept_[to] = std::move(kept_[i]);
        if (joins) to = Prune(kept_, buckets_[written - 1].first, to);
    }
    buckets_.resize(written);
    kept_.resize(to);
}

PlotPoints::Track& PlotPoints::TrackOf(const std::string& body) {
    std::size_t k = next_ < tracks_.size() && tracks_[next_].body == body ? next_ : 0;
    while (k < tracks_.size() && tracks_[k].body != body) ++k;
    if (k == tracks_.size()) tracks_.push_back({body, {}, {}, {}, false, false});
    next_ = (k + 1) % tracks_.size();
    return tracks_[k];
}

void PlotPoints::Add(const TelemetrySample& sample) {
    Track& track = TrackOf(sample.body);
    track.all.Add(sample);
    const bool moved = sample.plugin && track.any && MechanismsMoved(track.last.mechanisms, sample.mechanisms);
    if (moved) {
        if (!track.lastInMoves) track.moves.Add(track.last);
        track.moves.Add(sample);
    }
    track.lastInMoves = moved;
    track.last = sample;
    track.any = true;
}

std::vector<TelemetrySample> PlotPoints::Take() {
    std::vector<TelemetrySample> out;
    for (Track& track : tracks_) {
        std::vector<TelemetrySample> all = std::move(track.all.Kept()), moves = std::move(track.moves.Kept());
        // Both in time order; a sample in both is the same sample.
        std::size_t i = 0, j = 0;
        while (i < all.size() || j < moves.size()) {
            if (j == moves.size() || (i < all.size() && all[i].t <= moves[j].t)) {
                if (j < moves.size() && moves[j].t == all[i].t) ++j;
                out.push_back(std::move(all[i++]));
            } else {
                out.push_back(std::move(moves[j++]));
            }
        }
    }
    tracks_.clear();
    return out;
}

}  // namespace kelvane
