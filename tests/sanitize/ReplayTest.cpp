#include "CaseName.h"
#include "ExpectedState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace dorva;

// Records of every kind, random and mutated, replayed into one instance after another. Run
// under AddressSanitizer and UndefinedBehaviorSanitizer: nothing may read out of bounds or
// overflow, a record that is not valid must leave the saved state byte for byte as it was,
// and a valid one must give exactly the state its fields describe.

namespace
{
    using Bytes = std::vector<std::uint8_t>;
    using Random = std::mt19937;

    // The generator starts from the same state on every run, so a failure repeats.
    constexpr Random::result_type fixedStart = 1234567u;

    std::uint32_t randomWord (Random& random) { return static_cast<std::uint32_t> (random()); }

    int randomInt (Random& random, int lowest, int highest)
    {
        return std::uniform_int_distribution<int> (lowest, highest) (random);
    }

    Bytes randomBytes (Random& random, std::size_t size)
    {
        Bytes bytes (size);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t> (randomWord (random));
        return bytes;
    }

    void appendWord (Bytes& bytes, std::uint32_t word)
    {
        for (int i = 0; i < SavedState::fieldSize; ++i)
            bytes.push_back (static_cast<std::uint8_t> (word >> (8 * i)));
    }

    void appendInt (Bytes& bytes, std::int32_t value) { appendWord (bytes, static_cast<std::uint32_t> (value)); }

    // Floats a record may hold that are worth a look: not finite, at the ends of the
    // ranges and just outside them, denormal, negative zero.
    float specialValue (Random& random)
    {
        using limits = std::numeric_limits<float>;
        const std::array<float, 14> values { limits::quiet_NaN(), -limits::quiet_NaN(), limits::signaling_NaN(),
                                             limits::infinity(), -limits::infinity(), limits::denorm_min(),
                                             -limits::denorm_min(), -0.0f, limits::max(), limits::lowest(),
                                             std::nextafter (1.0f, 2.0f), std::nextafter (-1.0f, -2.0f),
                                             std::nextafter (1.0f, 0.0f), std::nextafter (0.0f, -1.0f) };
        return values[static_cast<std::size_t> (randomInt (random, 0, static_cast<int> (values.size()) - 1))];
    }

    // A value near the parameter ranges, now and then a special one.
    float plausibleValue (Random& random)
    {
        if (randomInt (random, 0, 15) == 0)
            return specialValue (random);

        return std::uniform_real_distribution<float> (-1.5f, 1.5f) (random);
    }

    Bytes plausibleRecord (Random& random, int version)
    {
        SavedState::Fields fields;
        fields.version = version;
        fields.program = randomInt (random, -20, ProgramBank::programCount + 20);
        for (int i = 0; i < parameterCount; ++i)
            fields.values[i] = plausibleValue (random);

        const bool current = version == SavedState::currentVersion;

        if (current)
        {
            const std::array<std::int32_t, 5> languages { 0, 1, -1, 7, INT_MIN };
            fields.english = languages[static_cast<std::size_t> (randomInt (random, 0, 4))];
            fields.editorWidth = randomInt (random, 0, 3 * Reactor::maximumEditorWidth);
        }

        const auto record = SavedState::encode (fields);
        const auto size = current ? SavedState::currentSize : SavedState::olderSize;
        return Bytes (record.begin(), record.begin() + size);
    }

    // A version field and then nothing but random words.
    Bytes recordOfRandomWords (Random& random, int version)
    {
        const int size = version == SavedState::currentVersion ? SavedState::currentSize : SavedState::olderSize;
        Bytes bytes;
        appendInt (bytes, version);
        while (static_cast<int> (bytes.size()) < size)
            appendWord (bytes, randomWord (random));
        return bytes;
    }

    // Version fields a damaged or foreign record may carry, the big-endian 2 among them.
    std::int32_t strangeVersion (Random& random)
    {
        const std::array<std::int32_t, 8> versions { 0, 1, 2, 3, -1, -2, 0x02000000, INT_MIN };
        return versions[static_cast<std::size_t> (randomInt (random, 0, 7))];
    }

    // One to four damages to a valid record: bits flipped, bytes overwritten, the version
    // replaced, bytes cut off or added at the end or in the middle.
    Bytes mutatedRecord (Random& random)
    {
        Bytes bytes = plausibleRecord (random, randomInt (random, 0, 1) == 0 ? SavedState::olderVersion : SavedState::currentVersion);
        const int damages = randomInt (random, 1, 4);

        for (int d = 0; d < damages && ! bytes.empty(); ++d)
        {
            const auto at = static_cast<std::size_t> (randomInt (random, 0, static_cast<int> (bytes.size()) - 1));

            switch (randomInt (random, 0, 5))
            {
                case 0: bytes[at] ^= static_cast<std::uint8_t> (1u << randomInt (random, 0, 7)); break;
                case 1: bytes[at] = static_cast<std::uint8_t> (randomWord (random)); break;
                case 2:
                {
                    Bytes version;
                    appendInt (version, strangeVersion (random));
                    std::copy (version.begin(), version.end(), bytes.begin());
                    break;
                }
                case 3: bytes.resize (bytes.size() - std::min (bytes.size(), static_cast<std::size_t> (randomInt (random, 1, 8)))); break;
                case 4:
                {
                    const auto added = randomBytes (random, static_cast<std::size_t> (randomInt (random, 1, 8)));
                    bytes.insert (bytes.end(), added.begin(), added.end());
                    break;
                }
                default: bytes.insert (bytes.begin() + static_cast<std::ptrdiff_t> (at), static_cast<std::uint8_t> (randomWord (random))); break;
            }
        }

        return bytes;
    }

    // The first field in which two saved states differ, by name.
    std::string firstDifference (const SavedState::Fields& got, const SavedState::Fields& wanted)
    {
        const auto pair = [] (const std::string& name, auto a, auto b)
        { return name + " " + std::to_string (a) + " instead of " + std::to_string (b); };

        if (got.version != wanted.version)
            return pair ("version", got.version, wanted.version);
        if (got.program != wanted.program)
            return pair ("program", got.program, wanted.program);
        for (int i = 0; i < parameterCount; ++i)
            if (std::bit_cast<std::uint32_t> (got.values[i]) != std::bit_cast<std::uint32_t> (wanted.values[i]))
                return pair ("value " + std::to_string (i), got.values[i], wanted.values[i]);
        if (got.english != wanted.english)
            return pair ("english", got.english, wanted.english);
        return pair ("editor width", got.editorWidth, wanted.editorWidth);
    }

    std::string describe (const Bytes& record, const juce::MemoryBlock& got, const juce::MemoryBlock& wanted)
    {
        std::string text = "a record of " + std::to_string (record.size()) + " bytes";
        if (const auto fields = expected::fieldsOf (record.data(), static_cast<int> (record.size())))
            text += ", version " + std::to_string (fields->version);

        const auto gotFields = expected::fieldsOf (got);
        const auto wantedFields = expected::fieldsOf (wanted);

        if (got.getSize() != wanted.getSize() || ! gotFields.has_value() || ! wantedFields.has_value())
            return text + ": the state has " + std::to_string (got.getSize()) + " bytes, not " + std::to_string (wanted.getSize());

        return text + ": the state differs in its " + firstDifference (*gotFields, *wantedFields);
    }

    class Replay : public ::testing::Test
    {
    protected:
        // Restores the bytes as given (the pointer may be null, the size anything) and
        // compares the saved state with the one the record describes.
        ::testing::AssertionResult replay (const std::uint8_t* data, int size, const Bytes& shown)
        {
            const auto before = expected::stateOf (reactor);
            reactor.setStateInformation (data, size);
            const auto got = expected::stateOf (reactor);
            const auto wanted = expected::stateAfter (before, data, size);

            if (got == wanted)
                return ::testing::AssertionSuccess();

            return ::testing::AssertionFailure() << describe (shown, got, wanted);
        }

        ::testing::AssertionResult replay (const Bytes& record)
        {
            return replay (record.data(), static_cast<int> (record.size()), record);
        }

        Reactor reactor;
    };

    struct GeneratedRecords
    {
        const char* name;
        Bytes (*make) (Random&);
        int count;
    };

    void PrintTo (const GeneratedRecords& c, std::ostream* os) { *os << c.name; }

    class Generated : public Replay, public ::testing::WithParamInterface<GeneratedRecords>
    {
    };

    TEST_P (Generated, LeaveTheStateAsTheirFieldsSay)
    {
        const auto& c = GetParam();
        Random random { fixedStart };

        for (int n = 0; n < c.count; ++n)
            ASSERT_TRUE (replay (c.make (random))) << "record " << n;
    }

    INSTANTIATE_TEST_SUITE_P (Reactor, Generated, ::testing::Values (
        GeneratedRecords { "random_bytes_of_any_size",
            [] (Random& r) { return randomBytes (r, static_cast<std::size_t> (randomInt (r, 0, 2 * SavedState::currentSize))); }, 2000 },
        GeneratedRecords { "random_bytes_of_record_sizes",
            [] (Random& r)
            {
                const std::array<int, 3> sizes { SavedState::olderSize, SavedState::olderSize + SavedState::fieldSize, SavedState::currentSize };
                return randomBytes (r, static_cast<std::size_t> (sizes[static_cast<std::size_t> (randomInt (r, 0, 2))]));
            }, 2000 },
        GeneratedRecords { "current_records_of_random_words", [] (Random& r) { return recordOfRandomWords (r, SavedState::currentVersion); }, 2000 },
        GeneratedRecords { "older_records_of_random_words", [] (Random& r) { return recordOfRandomWords (r, SavedState::olderVersion); }, 2000 },
        GeneratedRecords { "current_records_near_the_ranges", [] (Random& r) { return plausibleRecord (r, SavedState::currentVersion); }, 2000 },
        GeneratedRecords { "older_records_near_the_ranges", [] (Random& r) { return plausibleRecord (r, SavedState::olderVersion); }, 2000 },
        GeneratedRecords { "damaged_records", mutatedRecord, 6000 }),
        CaseName());

    // Calls a host should not make but might: no data, or a size that is not a size.
    struct OddCall
    {
        const char* name;
        bool withData;
        int size;
    };

    void PrintTo (const OddCall& c, std::ostream* os) { *os << c.name; }

    class OddCalls : public Replay, public ::testing::WithParamInterface<OddCall>
    {
    };

    TEST_P (OddCalls, ChangeNothing)
    {
        const auto& c = GetParam();
        Random random { fixedStart };
        const Bytes record = plausibleRecord (random, SavedState::currentVersion);
        const auto before = expected::stateOf (reactor);

        reactor.setStateInformation (c.withData ? record.data() : nullptr, c.size);

        EXPECT_EQ (expected::stateOf (reactor), before);
    }

    INSTANTIATE_TEST_SUITE_P (Reactor, OddCalls, ::testing::Values (
        OddCall { "no_data_of_current_size", false, SavedState::currentSize },
        OddCall { "no_data_of_older_size", false, SavedState::olderSize },
        OddCall { "no_data_and_no_size", false, 0 },
        OddCall { "negative_current_size", true, -SavedState::currentSize },
        OddCall { "negative_older_size", true, -SavedState::olderSize },
        OddCall { "lowest_size", true, INT_MIN }),
        CaseName());

    struct CorpusFile
    {
        std::string name;
        std::filesystem::path path;
    };

    void PrintTo (const CorpusFile& c, std::ostream* os) { *os << c.name; }

    std::vector<CorpusFile> corpusFiles()
    {
        std::vector<CorpusFile> files;
        std::error_code error;

        for (const auto& entry : std::filesystem::directory_iterator (DORVA_STATE_CORPUS, error))
            if (entry.is_regular_file())
                files.push_back ({ entry.path().stem().string(), entry.path() });

        std::sort (files.begin(), files.end(), [] (const auto& a, const auto& b) { return a.name < b.name; });
        return files;
    }

    Bytes contentsOf (const std::filesystem::path& path)
    {
        std::ifstream in (path, std::ios::binary);
        return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    }

    class Corpus : public Replay, public ::testing::WithParamInterface<CorpusFile>
    {
    };

    // The fuzz target's starting inputs, each into a fresh instance and then once more into
    // the state the first restore left.
    TEST_P (Corpus, RestoresAsItsFieldsSay)
    {
        const Bytes record = contentsOf (GetParam().path);
        EXPECT_TRUE (replay (record));
        EXPECT_TRUE (replay (record));
    }

    INSTANTIATE_TEST_SUITE_P (Reactor, Corpus, ::testing::ValuesIn (corpusFiles()), CaseName());
}
