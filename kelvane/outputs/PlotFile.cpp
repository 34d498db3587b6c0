// A plot as a run's output: its kind by extension, the drawing library loaded
// when first needed, the file reserved, drawn and compacted.
#include "kelvane/outputs/AtomicOutput.h"
#include "kelvane/outputs/Outputs.h"
#include "kelvane/outputs/PlotLibrary.h"
#include "kelvane/outputs/SvgCompact.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {

namespace {

struct Device {
    const char* extension;
    const char* name;
};
// PLplot's own svg driver writes text as text (the cairo one draws glyph outlines).
constexpr Device kDevices[] = {{".png", "pngcairo"}, {".svg", "svg"}};

const Device* DeviceFor(const std::string& path) {
    for (const Device& d : kDevices) {
        const size_t n = std::strlen(d.extension);
        if (path.size() <= n) continue;
        bool same = true;
        for (size_t i = 0; i < n; ++i)
            same = same && std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) == d.extension[i];
        if (same) return &d;
    }
    return nullptr;
}

// The library sits in the lib folder beside the program's bin folder (the
// build tree and an installed kit alike); the path comes from the program's
// own location, never from the environment or the working folder.
std::string LibraryPath() {
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    std::string dir(exe, static_cast<size_t>(n));
    dir.erase(dir.find_last_of('/') + 1);
    return dir + "../lib/libkelvaneplot.so";
}

// The svg file as the driver left it, its strokes joined (outputs/SvgCompact.h).
bool Compact(const std::string& file) {
    std::string svg;
    {
        std::ifstream in(file, std::ios::binary);
        svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) return false;
    }
    const std::string compact = CompactSvg(svg);
    std::ofstream rewrite(file, std::ios::binary | std::ios::trunc);
    rewrite.write(compact.data(), static_cast<std::streamsize>(compact.size()));
    rewrite.close();
    return rewrite.good();
}

}  // namespace

std::string PlotLibraryPath() { return LibraryPath(); }

const PlotLibrary* LoadPlotLibrary(std::string& error) {
    static const PlotLibrary* library = nullptr;
    static std::string failure;
    if (library || !failure.empty()) {
        if (!library) error = failure;
        return library;
    }
    const std::string path = LibraryPath();
    // Kept loaded to the end: PLplot holds its streams in the library's own state.
    void* handle = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror names the file and the reason.
        const char* why = path.empty() ? nullptr : ::dlerror();
        failure = std::string("the plotting library cannot be loaded: ") +
                  (why ? why : "the program's own path is unknown");
    } else {
        using Entry = const PlotLibrary* (*)();
        if (auto entry = reinterpret_cast<Entry>(::dlsym(handle, "kelvane_plot_library"))) library = entry();
        if (!library) failure = "the plotting library " + path + " has no plot entry";
    }
    if (!library) error = failure;
    return library;
}

LineLook PlotLineLook(size_t body) {
    std::string error;
    const PlotLibrary* plot = LoadPlotLibrary(error);
    return plot ? plot->lineLook(body) : LineLook{0, 0, 0, 0};
}

bool PlotKindKnown(const std::string& path, std::string& error) {
    const Device* device = DeviceFor(path);
    if (device == nullptr) {
        error = FileError(path, "a plot is written as .png or .svg");
        return false;
    }
    std::string why;
    const PlotLibrary* plot = LoadPlotLibrary(why);
    if (!plot) {
        error = FileError(path, why);
        return false;
    }
    if (!plot->driverInstalled(device->name)) {
        error = FileError(path, std::string("PLplot has no '") + device->name + "' driver installed");
        return false;
    }
    return true;
}

bool WritePlot(const std::string& path, const std::vector<TelemetrySample>& samples,
               const std::vector<StagingMark>& marks, std::string& error) {
    if (!PlotKindKnown(path, error)) return false;
    AtomicOutput out;
    return out.Open(path, error) && WritePlot(out, samples, marks, error) && out.Commit(error);
}

bool WritePlot(AtomicOutput& out, const std::vector<TelemetrySample>& samples, const std::vector<StagingMark>& marks,
               std::string& error) {
    const std::string& path = out.Path();
    if (!PlotKindKnown(path, error)) return false;
    const Device* device = DeviceFor(path);
    // PLplot opens the file by name: it writes into the temporary file reserved
    // for it, which then takes the target's name as any other output does.
    if (!out.Close(error)) return false;
    std::string unused;
    LoadPlotLibrary(unused)->draw(device->name, out.TempPath().c_str(), samples, marks);

    struct stat written {};
    if (::stat(out.TempPath().c_str(), &written) != 0 || written.st_size == 0) {
        error = FileError(path, "the plotting library wrote nothing");
        return false;
    }
    if (std::strcmp(device->name, "svg") == 0 && !Compact(out.TempPath())) {
        error = FileError(path, "could not rewrite the picture's strokes");
        return false;
    }
    return true;
}

}  // namespace kelvane

// Fontconfig, under the cairo drivers, keeps its font cache until the process
// ends; the leak checker of a sanitized build is told so rather than failing
// every program that plots.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
