// The hardening Debian's packages have, checked against what an executable's ELF file says.
#pragma once

#include <string>
#include <vector>

#include "ElfFile.h"

namespace kostibal::hardening {

// One line per property that facts lack: PIE, immediate binding, RELRO, a stack that cannot run
// code, the stack protector and, for each name in fortified, that fortified call (such as
// "__printf_chk"). Empty when the executable has them all.
std::vector<std::string> HardeningFaults(const ElfFacts& facts,
                                         const std::vector<std::string>& fortified);

// "PIE, BIND_NOW, GNU_RELRO, GNU_STACK RW, imports __stack_chk_fail __printf_chk": what facts
// show, for the test log.
std::string DescribeHardening(const ElfFacts& facts);

}  // namespace kostibal::hardening
