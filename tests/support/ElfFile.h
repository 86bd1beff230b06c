// What an executable's ELF headers say about its hardening, read from the file itself.
#pragma once

#include <set>
#include <string>

namespace kostibal::hardening {

// The facts a hardening check looks at, named as the ELF format names them.
struct ElfFacts {
    bool SharedObjectType = false;  // e_type is ET_DYN: loadable at any address
    bool HasInterpreter = false;    // a PT_INTERP segment: a program, not a library
    bool PieFlag = false;           // DF_1_PIE in DT_FLAGS_1
    bool BindNow = false;           // DF_BIND_NOW in DT_FLAGS, DF_1_NOW, or DT_BIND_NOW
    bool RelroSegment = false;      // a PT_GNU_RELRO segment
    bool StackSegment = false;      // a PT_GNU_STACK segment
    bool StackExecutable = false;   // PF_X on it
    bool SymbolTable = false;       // a .symtab section: not stripped
    std::set<std::string> Imports;  // undefined symbols of the dynamic symbol table
};

// Reads path, a 32- or 64-bit ELF file of this machine's byte order; throws std::runtime_error
// with the reason when it is not one or is cut short.
ElfFacts ReadElfFacts(const std::string& path);

}  // namespace kostibal::hardening
