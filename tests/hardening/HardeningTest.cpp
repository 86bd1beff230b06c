// The built programs carry the hardening of Debian's packages, read from their ELF files; a
// program built without it is seen to lack every part.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Hardening.h"

namespace kostibal::hardening {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// A program of ours and the fortified calls its sources make (printf, fprintf), which the C
// library replaces with checking versions only when _FORTIFY_SOURCE took effect.
struct Built {
    const char* Name;
    const char* Path;
    std::vector<std::string> Fortified;
};

void PrintTo(const Built& program, std::ostream* os) { *os << program.Path; }

class HardenedProgram : public ::testing::TestWithParam<Built> {};

TEST_P(HardenedProgram, HasEveryProtection) {
    const Built& program = GetParam();
    const ElfFacts facts = ReadElfFacts(program.Path);
    std::vector<std::string> fortified;
#if KOSTIBAL_FORTIFIED
    fortified = program.Fortified;
#endif
    EXPECT_EQ(Lines(HardeningFaults(facts, fortified)), "") << program.Path;
    std::printf("%s: %s\n", program.Name, DescribeHardening(facts).c_str());
#if !KOSTIBAL_FORTIFIED
    GTEST_SKIP() << "fortification applies to optimised builds only; this one is "
                 << KOSTIBAL_BUILD_TYPE;
#endif
}

std::vector<Built> Programs() {
    std::vector<Built> programs{
        {"kostibal_solve", KOSTIBAL_SOLVER_BINARY, {"__printf_chk", "__fprintf_chk"}}};
#ifdef KOSTIBAL_GAME_BINARY
    programs.push_back({"kostibal", KOSTIBAL_GAME_BINARY, {"__fprintf_chk"}});
#endif
    return programs;
}

INSTANTIATE_TEST_SUITE_P(Programs, HardenedProgram, ::testing::ValuesIn(Programs()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(HardeningCheck, FindsEachProtectionMissingFromAnUnhardenedProgram) {
    const ElfFacts facts = ReadElfFacts(KOSTIBAL_UNHARDENED_SAMPLE);
    const std::string faults = Lines(HardeningFaults(facts, {"__printf_chk", "__fprintf_chk"}));
    for (const char* expected :
         {"not a position-independent executable", "no BIND_NOW", "no GNU_RELRO",
          "the stack is executable", "__stack_chk_fail is not imported",
          "__printf_chk is not imported", "__fprintf_chk is not imported"}) {
        EXPECT_NE(faults.find(expected), std::string::npos) << expected << " missing from:\n"
                                                            << faults;
    }
    // The plain calls are there instead: the sample is what the check says it is.
    EXPECT_TRUE(facts.Imports.contains("printf") || facts.Imports.contains("puts"));
    EXPECT_TRUE(facts.Imports.contains("fprintf"));
}

TEST(HardeningCheck, RefusesAFileThatIsNotElf) {
    EXPECT_THROW(ReadElfFacts(KOSTIBAL_NOT_ELF), std::runtime_error);
    EXPECT_THROW(ReadElfFacts("/nonexistent/kostibal"), std::runtime_error);
}

}  // namespace
}  // namespace kostibal::hardening
