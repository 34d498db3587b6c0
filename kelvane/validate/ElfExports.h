// The symbols a shared library exports, read from the dynamic symbol table
// (.dynsym) of its ELF file.
#pragma once

#include <string>
#include <vector>

namespace kelvane::validate {

struct ExportedSymbol {
    std::string name;
    bool function = false;
};

/// Every symbol the file defines in .dynsym with global, weak or unique
/// binding and default or protected visibility; false with the reason when
/// the file is no 64-bit ELF shared object with a dynamic symbol table.
bool ReadExports(const std::string& path, std::vector<ExportedSymbol>& out, std::string& error);

}  // namespace kelvane::validate
