#include "kelvane/validate/ElfExports.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace kelvane::validate {

namespace {

// Reads a record at an offset of the file, refusing one that runs past its end.
template <class T>
bool At(const std::vector<char>& file, std::uint64_t offset, T& out) {
    if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
    std::memcpy(&out, file.data() + offset, sizeof(T));
    return true;
}

}  // namespace

bool ReadExports(const std::string& path, std::vector<ExportedSymbol>& out, std::string& error) {
    out.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    Elf64_Ehdr eh;
    if (!At(file, 0, eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) {
        error = "is not an ELF file";
        return false;
    }
    if (eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB) {
        error = "is not a 64-bit little-endian ELF file";
        return false;
    }
    if (eh.e_type != ET_DYN) {
        error = "is not a shared object";
        return false;
    }
    if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0) {
        error = "has no section headers to find its dynamic symbol table by";
        return false;
    }
    auto section = [&](std::uint64_t index, Elf64_Shdr& sh) {
        return index < eh.e_shnum && At(file, eh.e_shoff + index * sizeof(Elf64_Shdr), sh);
    };

    for (std::uint64_t i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr symtab;
        if (!section(i, symtab)) {
            error = "has a section header table that runs past the end of the file";
            return false;
        }
        if (symtab.sh_type != SHT_DYNSYM) continue;
        Elf64_Shdr strtab;
        if (symtab.sh_entsize != sizeof(Elf64_Sym) || !section(symtab.sh_link, strtab) ||
            strtab.sh_offset > file.size() || file.size() - strtab.sh_offset < strtab.sh_size) {
            error = "has a damaged dynamic symbol table";
            return false;
        }
        const std::uint64_t count = symtab.sh_size / sizeof(Elf64_Sym);
        for (std::uint64_t s = 1; s < count; ++s) {  // entry 0 is the null symbol
            Elf64_Sym sym;
            if (!At(file, symtab.sh_offset + s * sizeof(Elf64_Sym), sym) || sym.st_name >= strtab.sh_size) {
                error = "has a damaged dynamic symbol table";
                return false;
            }
            const unsigned bind = ELF64_ST_BIND(sym.st_info);
            const unsigned visibility = ELF64_ST_VISIBILITY(sym.st_other);
            const bool global = bind == STB_GLOBAL || bind == STB_WEAK || bind == STB_GNU_UNIQUE;
            const bool visible = visibility == STV_DEFAULT || visibility == STV_PROTECTED;
            if (sym.st_shndx == SHN_UNDEF || !global || !visible) continue;
            // A version node of a version script, not a symbol of the code.
            if (sym.st_shndx == SHN_ABS && sym.st_value == 0 && sym.st_size == 0) continue;
            const char* names = file.data() + strtab.sh_offset;
            const std::size_t room = strtab.sh_size - sym.st_name;
            const std::size_t length = strnlen(names + sym.st_name, room);
            if (length == 0) continue;
            out.push_back({std::string(names + sym.st_name, length), ELF64_ST_TYPE(sym.st_info) == STT_FUNC});
        }
        return true;
    }
    error = "has no dynamic symbol table (.dynsym)";
    return false;
}

}  // namespace kelvane::validate
