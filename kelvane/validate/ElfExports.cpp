/*
 * Parses a shared library as plain bytes, without loading it, to list its dynamic symbols.
 * ReadDynamic does the parsing: it takes the whole file into memory, checks the header, finds the
 * tables through the section headers and pairs each symbol with the library its version comes
 * from. ReadExports and ReadImports call it and keep opposite halves of that list, split by
 * whether a symbol has a defining section. Offsets come from the file itself, so records are
 * copied out through At and names through Name, which check bounds. Errors are phrases without a
 * subject, such as "cannot be read", for the caller to put the file's name before.
 */
#include "kelvane/validate/ElfExports.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace kelvane::validate {

namespace {

// Reads a record at an offset of the file, refusing one that runs past its end.
template <class T>
bool At(const std::vector<char>& file, std::uint64_t offset, T& out) {
    // The size is subtracted rather than added to the offset, so a huge offset cannot wrap round
    // and pass. For a 64-byte header in a file of 100 bytes, offset 36 fits and 37 does not.
    if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
    // Copied rather than cast, since an offset from the file need not be aligned for T.
    std::memcpy(&out, file.data() + offset, sizeof(T));
    return true;
}

#if defined(__x86_64__)
// Chosen by the processor this validator is built for, not by the plug-in.
constexpr Elf64_Half THIS_MACHINE = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half THIS_MACHINE = EM_AARCH64;
#else
constexpr Elf64_Half THIS_MACHINE = EM_NONE;  // not compared
#endif

// What a plug-in's header must say: a 64-bit ELF shared object of this machine.
bool HeaderOfASharedObject(const Elf64_Ehdr& eh, bool read, std::string& error) {
    if (!read || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) {
        error = "is not an ELF file";
        return false;
    }
    // Class and byte order are single bytes and come first: the wider fields tested below can only
    // be read as Elf64_Ehdr lays them out once these two match.
    if (eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB) {
        error = "is not a 64-bit little-endian ELF file";
        return false;
    }
    if (eh.e_type != ET_DYN) {
        error = "is not a shared object";
        return false;
    }
    if (THIS_MACHINE != EM_NONE && eh.e_machine != THIS_MACHINE) {
        error = "is a shared object for another kind of processor (ELF machine " + std::to_string(eh.e_machine) + ")";
        return false;
    }
    return true;
}

// The raw symbol entry is kept so that each reader can apply its own filter to it.
struct DynamicSymbol {
    std::string name;
    Elf64_Sym sym;
    std::string versionFile;  // the library a needed version comes from
};

// A name out of a string table section, refusing one that runs past it.
bool Name(const std::vector<char>& file, const Elf64_Shdr& strtab, std::uint64_t offset, std::string& out) {
    // The caller must have checked that strtab lies inside the file; only the offset within it is
    // tested here. A string without a terminator is cut at the section's end: with a size of 10
    // and offset 7, at most 3 characters are read.
    if (offset >= strtab.sh_size) return false;
    const char* names = file.data() + strtab.sh_offset;
    out.assign(names + offset, strnlen(names + offset, strtab.sh_size - offset));
    return true;
}

bool ReadDynamic(const std::string& path, std::vector<DynamicSymbol>& out, std::string& error) {
    out.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    Elf64_Ehdr eh{};
    // At fills eh through a reference, so the header is in place when the function body looks at
    // it.
    if (!HeaderOfASharedObject(eh, At(file, 0, eh), error)) return false;
    // The entry size must match because section() steps through the table by sizeof(Elf64_Shdr).
    if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0) {
        error = "has no section headers to find its dynamic symbol table by";
        return false;
    }
    auto section = [&](std::uint64_t index, Elf64_Shdr& sh) {
        return index < eh.e_shnum && At(file, eh.e_shoff + index * sizeof(Elf64_Shdr), sh);
    };
    auto inFile = [&](const Elf64_Shdr& sh) {
        return sh.sh_offset <= file.size() && file.size() - sh.sh_offset >= sh.sh_size;
    };

    Elf64_Shdr symtab{}, versym{}, verneed{};
    bool haveSymtab = false, haveVersym = false, haveVerneed = false;
    for (std::uint64_t i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh;
        if (!section(i, sh)) {
            error = "has a section header table that runs past the end of the file";
            return false;
        }
        if (sh.sh_type == SHT_DYNSYM && !haveSymtab) symtab = sh, haveSymtab = true;
        // Version tables are optional: one that does not fit in the file counts as absent, and
        // symbols are then listed without a library.
        if (sh.sh_type == SHT_GNU_versym) versym = sh, haveVersym = inFile(sh);
        if (sh.sh_type == SHT_GNU_verneed) verneed = sh, haveVerneed = inFile(sh);
    }
    if (!haveSymtab) {
        error = "has no dynamic symbol table (.dynsym)";
        return false;
    }
    Elf64_Shdr strtab;
    // The sh_link of a symbol table is the index of the section that holds its names.
    if (symtab.sh_entsize != sizeof(Elf64_Sym) || !section(symtab.sh_link, strtab) || !inFile(strtab) ||
        !inFile(symtab)) {
        error = "has a damaged dynamic symbol table";
        return false;
    }

    // Version index -> the library that must provide it.
    std::map<Elf64_Half, std::string> versionFiles;
    Elf64_Shdr verStrtab;
    if (haveVerneed && section(verneed.sh_link, verStrtab) && inFile(verStrtab)) {
        // Both chains are linked by byte distances from the current record, not from the section's
        // start, and a distance of 0 ends them. The cap of 4096 bounds the walk when a damaged
        // file gives a huge count.
        std::uint64_t at = verneed.sh_offset;
        for (std::uint64_t n = 0; n < verneed.sh_info && n < 4096; ++n) {
            Elf64_Verneed need;
            if (!At(file, at, need)) break;
            std::string library;
            Name(file, verStrtab, need.vn_file, library);
            std::uint64_t auxAt = at + need.vn_aux;
            for (unsigned a = 0; a < need.vn_cnt && a < 4096; ++a) {
                Elf64_Vernaux aux;
                if (!At(file, auxAt, aux)) break;
                // vna_other is the number that the version table uses for this version, hence the
                // key for the lookup below.
                versionFiles[aux.vna_other] = library;
                if (aux.vna_next == 0) break;
                auxAt += aux.vna_next;
            }
            if (need.vn_next == 0) break;
            at += need.vn_next;
        }
    }

    const std::uint64_t count = symtab.sh_size / sizeof(Elf64_Sym);
    for (std::uint64_t s = 1; s < count; ++s) {  // entry 0 is the null symbol
        DynamicSymbol d;
        if (!At(file, symtab.sh_offset + s * sizeof(Elf64_Sym), d.sym) || !Name(file, strtab, d.sym.st_name, d.name)) {
            error = "has a damaged dynamic symbol table";
            return false;
        }
        Elf64_Half version = 0;
        // The version table runs parallel to the symbol table, one two-byte entry per symbol:
        // symbol 5 has its version at byte 10.
        if (haveVersym && At(file, versym.sh_offset + s * sizeof(Elf64_Half), version)) {
            // The top bit only marks a version as hidden, so 0x8003 looks up index 3. An index
            // with no needed version behind it leaves versionFile empty.
            auto it = versionFiles.find(static_cast<Elf64_Half>(version & 0x7fff));
            if (it != versionFiles.end()) d.versionFile = it->second;
        }
        out.push_back(std::move(d));
    }
    return true;
}

}  // namespace

bool IsSharedObject(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    Elf64_Ehdr eh{};
    // A file shorter than the header fails this read and is reported as not being an ELF file.
    const bool read = static_cast<bool>(in.read(reinterpret_cast<char*>(&eh), sizeof eh));
    return HeaderOfASharedObject(eh, read, error);
}

bool ReadExports(const std::string& path, std::vector<ExportedSymbol>& out, std::string& error) {
    out.clear();
    std::vector<DynamicSymbol> all;
    // On failure the caller's list stays empty, as symbols read before the damage remain in the
    // local one.
    if (!ReadDynamic(path, all, error)) return false;
    for (const DynamicSymbol& d : all) {
        const Elf64_Sym& sym = d.sym;
        const unsigned bind = ELF64_ST_BIND(sym.st_info);
        const unsigned visibility = ELF64_ST_VISIBILITY(sym.st_other);
        const bool global = bind == STB_GLOBAL || bind == STB_WEAK || bind == STB_GNU_UNIQUE;
        const bool visible = visibility == STV_DEFAULT || visibility == STV_PROTECTED;
        if (sym.st_shndx == SHN_UNDEF || !global || !visible) continue;
        // A version node of a version script, not a symbol of the code.
        if (sym.st_shndx == SHN_ABS && sym.st_value == 0 && sym.st_size == 0) continue;
        if (d.name.empty()) continue;
        // Only STT_FUNC counts as a function; CheckExports fails a callback exported with another
        // type.
        out.push_back({d.name, ELF64_ST_TYPE(sym.st_info) == STT_FUNC});
    }
    return true;
}

bool ReadImports(const std::string& path, std::vector<ImportedSymbol>& out, std::string& error) {
    out.clear();
    std::vector<DynamicSymbol> all;
    if (!ReadDynamic(path, all, error)) return false;
    for (const DynamicSymbol& d : all) {
        if (d.sym.st_shndx != SHN_UNDEF || d.name.empty()) continue;
        out.push_back({d.name, ELF64_ST_BIND(d.sym.st_info) == STB_WEAK, d.versionFile});
    }
    return true;
}

}  // namespace kelvane::validate
