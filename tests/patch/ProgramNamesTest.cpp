#include "ProgramBank.h"

#include <gtest/gtest.h>

#include <string>

using namespace dorva;

namespace
{
    struct NameCase
    {
        int program;
        std::string name;
    };

    class ProgramNames : public ::testing::TestWithParam<NameCase> {};

    TEST_P (ProgramNames, AreExact)
    {
        EXPECT_EQ (ProgramBank::programName (GetParam().program), GetParam().name);
    }

    INSTANTIATE_TEST_SUITE_P (Factory, ProgramNames,
        ::testing::Values (NameCase { 0, "01   Nattpass" }, NameCase { 1, "02   Syrabad" },
                           NameCase { 2, "03   Magnetfält" }, NameCase { 3, "04   Torrdocka" },
                           NameCase { 4, "05   Ljusbåge" }, NameCase { 5, "06   Djupström" },
                           NameCase { 6, "07   Kallstart" }, NameCase { 7, "08   Efterglöd" }));

    INSTANTIATE_TEST_SUITE_P (Generated, ProgramNames,
        ::testing::Values (NameCase { 8, "009   Köl / Gryning" }, NameCase { 23, "024   Köl / Natt" },
                           NameCase { 24, "025   Syra / Gryning" }, NameCase { 109, "110   Nit / Glas" },
                           NameCase { 180, "181   Ånga / Glöd" }, NameCase { 263, "264   Omlopp / Natt" }));

    struct TitleCase
    {
        int group;
        std::string swedish;
        std::string english;
    };

    class GroupTitles : public ::testing::TestWithParam<TitleCase> {};

    TEST_P (GroupTitles, InBothLanguages)
    {
        const auto& c = GetParam();
        EXPECT_EQ (ProgramBank::groupTitle (c.group, Language::swedish), c.swedish);
        EXPECT_EQ (ProgramBank::groupTitle (c.group, Language::english), c.english);
    }

    INSTANTIATE_TEST_SUITE_P (EveryGroup, GroupTitles,
        ::testing::Values (TitleCase { 0, "Original", "Original" }, TitleCase { 1, "Subbas", "Sub bass" },
                           TitleCase { 2, "Acid", "Acid" }, TitleCase { 3, "Dub", "Dub" },
                           TitleCase { 4, "FM-klockor", "FM bells" }, TitleCase { 5, "Metall", "Metal" },
                           TitleCase { 6, "Bastrummor", "Kicks" }, TitleCase { 7, "Slagverk", "Percussion" },
                           TitleCase { 8, "Pulser", "Pulses" }, TitleCase { 9, "Solon", "Leads" },
                           TitleCase { 10, "Drönare", "Drones" }, TitleCase { 11, "Brus", "Noise" },
                           TitleCase { 12, "Rytmisk FM", "Rhythmic FM" }, TitleCase { 13, "Stråkar", "Strings" },
                           TitleCase { 14, "Orgel", "Organ" }, TitleCase { 15, "Vikning", "Wavefold" },
                           TitleCase { 16, "Rymd", "Space" }));
}
