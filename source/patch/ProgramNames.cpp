// The names of the programs and the titles of the program menu's groups. Texts are UTF-8,
// written as escapes so that the source stays plain ASCII.

#include "Language.h"
#include "ProgramBank.h"

#include <cstddef>

namespace dorva
{
    namespace ProgramBank
    {
        namespace
        {
            constexpr const char* factoryNames[factoryProgramCount] = {
                "01   Nattpass",
                "02   Syrabad",
                "03   Magnetf\xc3\xa4lt",
                "04   Torrdocka",
                "05   Ljusb\xc3\xa5ge",
                "06   Djupstr\xc3\xb6m",
                "07   Kallstart",
                "08   Eftergl\xc3\xb6" "d",
            };

            // A generated program is named by the word of its category and that of its variation.
            constexpr const char* categoryWords[categoryCount] = {
                "K\xc3\xb6l", "Syra", "Kaj", "Malmen", "St\xc3\xa5l", "Kolv", "Nit", "Dorva",
                "Fyr", "Transformator", "\xc3\x85nga", "Rotor", "Vajer", "Valv", "Pl\xc3\xa5t", "Omlopp",
            };

            constexpr const char* variationWords[variationCount] = {
                "Gryning", "Rost", "Skymning", "Eld", "Is", "Glas", "Djup", "Gnista",
                "Dimma", "Regn", "Svart", "Krom", "Gl\xc3\xb6" "d", "Skugga", "Str\xc3\xb6m", "Natt",
            };

            // Indexed by Language, then group: the factory programs, then one group per category.
            constexpr const char* groupTitles[languageCount][groupCount] = {
                { "Original", "Subbas", "Acid", "Dub", "FM-klockor", "Metall", "Bastrummor", "Slagverk", "Pulser",
                  "Solon", "Dr\xc3\xb6nare", "Brus", "Rytmisk FM", "Str\xc3\xa5kar", "Orgel", "Vikning", "Rymd" },
                { "Original", "Sub bass", "Acid", "Dub", "FM bells", "Metal", "Kicks", "Percussion", "Pulses",
                  "Leads", "Drones", "Noise", "Rhythmic FM", "Strings", "Organ", "Wavefold", "Space" },
            };

            // The program number is padded with zeros to this many digits.
            constexpr std::size_t numberDigits = 3;
            constexpr const char* numberGap = "   ";
            constexpr const char* wordSeparator = " / ";
        }

        std::string programName (int index)
        {
            if (index < factoryProgramCount)
                return factoryNames[index];

            const int n = index - factoryProgramCount;

            auto number = std::to_string (index + 1);
            if (number.size() < numberDigits)
                number.insert (0, numberDigits - number.size(), '0');

            return number + numberGap + categoryWords[n / variationCount] + wordSeparator + variationWords[n % variationCount];
        }

        std::string groupTitle (int group, Language language)
        {
            return groupTitles[languageIndex (language)][group];
        }
    }
}
