// The samples a plot draws, thinned as the run takes them, so that a run of
// any length keeps a bounded number of them for each body.
//
// A body's time is cut into at most PLOT_BUCKETS buckets of one width (3.7
// of them to a pixel of a panel's width), and each keeps its first and last
// sample, and the samples where a number of the sample is lowest or highest
// in it, or first not finite: a line through them reaches every extreme the
// whole line reached within the bucket, and breaks where it broke. An
// extreme within a hundred-thousandth of the value of both ends (the
// rounding of an osculating orbit) is none: every body panel's axis runs
// from 0 past the largest value, so a pixel is at least 1/190 of it. Until
// the buckets run out every sample is a bucket of its own (the sample
// missions' plots keep all of theirs); then the width doubles as often as it
// needs to, and the buckets merge in pairs.
//
// A vessel whose mechanisms moved in a short part of the run gets panels of
// that part alone: the samples around each change of a mechanism (the one
// before and the one of the change) are thinned the same way over the span
// of the changes only, so that those panels keep their detail too.
#pragma once

#include "kelvane/outputs/Outputs.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kelvane {

inline constexpr std::size_t PLOT_BUCKETS = 4096;

class PlotPoints {
public:
    void Add(const TelemetrySample& sample);
    /// The samples kept, body by body in the order the bodies came, each
    /// body's in time order; what was kept is handed over.
    std::vector<TelemetrySample> Take();

    /// The thinning of one series of samples in time order.
    class Thinned {
    public:
        void Add(const TelemetrySample& sample);
        /// The kept samples, in time order.
        std::vector<TelemetrySample>& Kept() { return kept_; }

    private:
        long long IndexOf(double t) const;
        void Coarsen();
        double t0_ = 0;
        double width_ = 0;  ///< s; 0 while every sample is a bucket of its own
        std::vector<TelemetrySample> kept_;  ///< every bucket's, in time order
        struct Bucket {
            long long index;    ///< from the first sample's time, in widths
            std::size_t first;  ///< of its samples in kept_
        };
        std::vector<Bucket> buckets_;
    };

private:
    struct Track {
        std::string body;
        Thinned all;
        Thinned moves;  ///< the samples around a mechanism's change
        TelemetrySample last{};
        bool lastInMoves = false;
        bool any = false;
    };
    Track& TrackOf(const std::string& body);
    std::vector<Track> tracks_;
    std::size_t next_ = 0;  ///< the track the next sample most likely belongs to: bodies come in turn
};

}  // namespace kelvane
