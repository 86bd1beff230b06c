// A small ELF reader: the program headers, the dynamic section and the dynamic symbols, each
// bounds-checked against the file before it is read.
#include "ElfFile.h"

#include <elf.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace kostibal::hardening {

namespace {

// The structures of one ELF class.
template <typename Ehdr, typename Phdr, typename Shdr, typename Dyn, typename Sym>
struct Layout {
    using Header = Ehdr;
    using Program = Phdr;
    using Section = Shdr;
    using Dynamic = Dyn;
    using Symbol = Sym;
};
using Elf32 = Layout<Elf32_Ehdr, Elf32_Phdr, Elf32_Shdr, Elf32_Dyn, Elf32_Sym>;
using Elf64 = Layout<Elf64_Ehdr, Elf64_Phdr, Elf64_Shdr, Elf64_Dyn, Elf64_Sym>;

// Holds the whole file in memory and its path for error messages. Read and ReadElfFacts get at the
// bytes through At and String alone, so an offset taken from the file is checked in one of those
// two places.
class Reader {
public:
    Reader(std::vector<char> bytes, std::string path)
        : bytes_(std::move(bytes)), path_(std::move(path)) {}

    // T must be trivially copyable, since its value is made by copying raw bytes.
    template <typename T>
    T At(uint64_t offset) const {
        // The subtraction comes after the first test and replaces offset + sizeof(T), which could
        // wrap for a huge offset. A 60-byte file asked for a 64-byte header at 0 has 60 - 0 < 64
        // and fails.
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) {
            Fail("it ends inside a structure at offset " + std::to_string(offset));
        }
        T value;
        // Copied rather than cast, because an offset from the file need not be aligned for T.
        std::memcpy(&value, bytes_.data() + offset, sizeof(T));
        return value;
    }

    // The NUL-terminated string at offset inside the string table [start, start + size).
    std::string String(uint64_t start, uint64_t size, uint64_t offset) const {
        // An empty table fails too, as no offset is below a size of 0.
        if (start > bytes_.size() || size > bytes_.size() - start || offset >= size) {
            Fail("a symbol name lies outside its string table");
        }
        const char* begin = bytes_.data() + start + offset;
        // The search stops at the table's end, so an unterminated name is cut there: at offset 7
        // of a 10-byte table it looks at 3 bytes at most.
        return {begin, std::find(begin, begin + (size - offset), '\0')};
    }

    [[noreturn]] void Fail(const std::string& why) const {
        throw std::runtime_error(path_ + " is not a readable ELF file: " + why);
    }

private:
    std::vector<char> bytes_;
    std::string path_;
};

// Fills the facts in two passes, segments first and then sections. L must match the file's class,
// and the byte order must already be known to be native. A failure in either pass throws, so no
// half-filled facts are returned.
template <typename L>
ElfFacts Read(const Reader& file) {
    ElfFacts facts;
    const auto header = file.At<typename L::Header>(0);
    facts.SharedObjectType = header.e_type == ET_DYN;

    for (unsigned i = 0; i < header.e_phnum; ++i) {
        // The stride is the entry size that the header states, not sizeof; the 64-bit arithmetic
        // keeps a 32-bit file's offsets from wrapping at 4 GB.
        const auto segment =
            file.At<typename L::Program>(header.e_phoff + uint64_t{i} * header.e_phentsize);
        if (segment.p_type == PT_INTERP) {
            facts.HasInterpreter = true;
        } else if (segment.p_type == PT_GNU_RELRO) {
            facts.RelroSegment = true;
        } else if (segment.p_type == PT_GNU_STACK) {
            facts.StackSegment = true;
            // Without such a segment this stays false, so it means something only together with
            // StackSegment.
            facts.StackExecutable = (segment.p_flags & PF_X) != 0;
        } else if (segment.p_type == PT_DYNAMIC) {
            // Only whole entries are read: with 16-byte entries and a p_filesz of 40, those at 0
            // and 16 are, and the last 8 bytes are not.
            for (uint64_t at = segment.p_offset;
                 at + sizeof(typename L::Dynamic) <= segment.p_offset + segment.p_filesz;
                 at += sizeof(typename L::Dynamic)) {
                const auto entry = file.At<typename L::Dynamic>(at);
                // DT_NULL marks the end of the array; what follows in the segment is no entry.
                if (entry.d_tag == DT_NULL) {
                    break;
                }
                const uint64_t value = entry.d_un.d_val;
                if (entry.d_tag == DT_FLAGS_1) {
                    // Or-ed with the earlier result, so that a later entry without the bit cannot
                    // clear it.
                    facts.PieFlag = facts.PieFlag || (value & DF_1_PIE) != 0;
                    facts.BindNow = facts.BindNow || (value & DF_1_NOW) != 0;
                } else if (entry.d_tag == DT_FLAGS) {
                    facts.BindNow = facts.BindNow || (value & DF_BIND_NOW) != 0;
                } else if (entry.d_tag == DT_BIND_NOW) {
                    // The tag's presence is enough here; its value is not looked at.
                    facts.BindNow = true;
                }
            }
        }
    }

    // The dynamic symbols and the string table their section links to; stripping keeps both.
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        const auto section =
            file.At<typename L::Section>(header.e_shoff + uint64_t{i} * header.e_shentsize);
        // Must come before the continue below, which skips the very section this looks for.
        facts.SymbolTable = facts.SymbolTable || section.sh_type == SHT_SYMTAB;
        // An entry size of 0 would keep the symbol loop from ever advancing.
        if (section.sh_type != SHT_DYNSYM || section.sh_entsize == 0) {
            continue;
        }
        // sh_link is used as an index into the section headers just below.
        if (section.sh_link >= header.e_shnum) {
            file.Fail("the dynamic symbols link to a section that does not exist");
        }
        const auto names = file.At<typename L::Section>(header.e_shoff + uint64_t{section.sh_link} *
                                                                             header.e_shentsize);
        for (uint64_t at = 0; at + section.sh_entsize <= section.sh_size;
             at += section.sh_entsize) {
            const auto symbol = file.At<typename L::Symbol>(section.sh_offset + at);
            // Undefined here means another module must supply it. The table's first entry is
            // undefined and nameless, and the name test leaves it out.
            if (symbol.st_shndx == SHN_UNDEF && symbol.st_name != 0) {
                facts.Imports.insert(file.String(names.sh_offset, names.sh_size, symbol.st_name));
            }
        }
    }
    return facts;
}

}  // namespace

ElfFacts ReadElfFacts(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    const Reader file({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, path);
    // These first bytes are laid out alike in both classes, so they can be read before a layout is
    // chosen.
    const auto ident = file.At<std::array<unsigned char, EI_NIDENT>>(0);
    if (std::memcmp(ident.data(), ELFMAG, SELFMAG) != 0) {
        file.Fail("no ELF magic number");
    }
    // At copies bytes without swapping them, so a file of the other order would give wrong
    // numbers.
    constexpr unsigned char native =
        std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != native) {
        file.Fail("its byte order is not this machine's");
    }
    if (ident[EI_CLASS] == ELFCLASS64) {
        return Read<Elf64>(file);
    }
    if (ident[EI_CLASS] == ELFCLASS32) {
        return Read<Elf32>(file);
    }
    // Fail never returns, which is why no return statement follows.
    file.Fail("an unknown ELF class");
}

}  // namespace kostibal::hardening
