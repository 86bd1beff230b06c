// Each property as the loader and the C library see it, not as the compiler was asked for it.
#include "Hardening.h"

namespace kostibal::hardening {

// Judges an executable by the facts already read from its ELF file, once as a list of faults and
// once as a line for the log. Each property is tested on its own, so one run names all that are
// lacking. Both functions call a file PIE on the same three facts, so the two tests must change
// together.
std::vector<std::string> HardeningFaults(const ElfFacts& facts,
                                         const std::vector<std::string>& fortified) {
    std::vector<std::string> faults;
    // Shared libraries are ET_DYN too, so the type alone does not prove an executable.
    if (!facts.SharedObjectType || !facts.HasInterpreter || !facts.PieFlag) {
        faults.push_back(
            "not a position-independent executable (needs ET_DYN, PT_INTERP and "
            "DF_1_PIE)");
    }
    if (!facts.BindNow) {
        faults.push_back("symbols are bound lazily: no BIND_NOW (-z now)");
    }
    if (!facts.RelroSegment) {
        faults.push_back("no GNU_RELRO segment (-z relro)");
    }
    // A missing segment is a fault as well, whatever StackExecutable says.
    if (!facts.StackSegment || facts.StackExecutable) {
        faults.push_back(facts.StackSegment ? "the stack is executable (GNU_STACK has PF_X)"
                                            : "no GNU_STACK segment: the stack defaults to "
                                              "executable");
    }
    if (!facts.Imports.contains("__stack_chk_fail")) {
        faults.push_back("no stack protector: __stack_chk_fail is not imported");
    }
    for (const std::string& call : fortified) {
        if (!facts.Imports.contains(call)) {
            faults.push_back("not fortified: " + call + " is not imported");
        }
    }
    return faults;
}

std::string DescribeHardening(const ElfFacts& facts) {
    std::string text;
    const auto add = [&](bool present, const std::string& name) {
        if (present) {
            text += (text.empty() ? "" : ", ") + name;
        }
    };
    add(facts.SharedObjectType && facts.HasInterpreter && facts.PieFlag, "PIE");
    add(facts.BindNow, "BIND_NOW");
    add(facts.RelroSegment, "GNU_RELRO");
    add(facts.StackSegment, facts.StackExecutable ? "GNU_STACK RWX" : "GNU_STACK RW");
    std::string checked;
    for (const std::string& name : facts.Imports) {
        // __stack_chk_fail does not end in _chk, so the pattern misses it and it is named by
        // itself.
        if ((name.starts_with("__") && name.ends_with("_chk")) || name == "__stack_chk_fail") {
            checked += " " + name;
        }
    }
    add(!checked.empty(), "imports" + checked);
    return text;
}

}  // namespace kostibal::hardening
