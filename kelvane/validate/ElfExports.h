// The symbols a shared library exports and the ones it needs, read from the
// dynamic symbol table (.dynsym) of its ELF file and its version needs.
#pragma once

#include <string>
#include <vector>

namespace kelvane::validate {

/// Whether the file's header is that of a 64-bit ELF shared object for this
/// machine; false with what it is instead ("is not an ELF file").
bool IsSharedObject(const std::string& path, std::string& error);

struct ExportedSymbol {
    std::string name;
    bool function = false;
};

/// Every symbol the file defines in .dynsym with global, weak or unique
/// binding and default or protected visibility; false with the reason when
/// the file is no 64-bit ELF shared object with a dynamic symbol table.
bool ReadExports(const std::string& path, std::vector<ExportedSymbol>& out, std::string& error);

struct ImportedSymbol {
    std::string name;     ///< as the table holds it (mangled for C++)
    bool weak = false;    ///< the loader accepts it unresolved
    std::string library;  ///< the file its version is required from ("libc.so.6"); empty when unversioned
};

/// Every symbol the file leaves undefined in .dynsym, with the library its
/// version names; false with the reason as for ReadExports.
bool ReadImports(const std::string& path, std::vector<ImportedSymbol>& out, std::string& error);

}  // namespace kelvane::validate
