// Every seed and every input a fuzzer ever found to crash or hang a reader, replayed through the
// same entry points the fuzzers call (a broken promise aborts this program; a hang meets the
// test's timeout). Seeds live in corpus/<target>/, found inputs in regressions/<target>/.
#include "fuzz/FuzzTargets.h"

#include <gtest/gtest.h>

namespace odachron
{

namespace
{
    const juce::File casesFolder (ODACHRON_FUZZ_CASES);

    juce::Array<juce::File> filesIn (const juce::String& kind, const char* target)
    {
        auto files = casesFolder.getChildFile (kind).getChildFile (target)
                         .findChildFiles (juce::File::findFiles, false, "*");
        files.sort();
        return files;
    }

    void replay (const fuzzing::Target& target, const juce::File& file)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
        SCOPED_TRACE (file.getFullPathName().toStdString());
        target.run (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    }
}

class FuzzCases : public ::testing::TestWithParam<fuzzing::Target>
{
protected:
    static void TearDownTestSuite() { fuzzing::releaseProcessors(); }
};

TEST_P (FuzzCases, SeedsAndFoundInputsReplayCleanly)
{
    const auto& target = GetParam();
    EXPECT_FALSE (filesIn ("corpus", target.name).isEmpty()) << "no seeds for " << target.name;
    for (const auto& file : filesIn ("corpus", target.name))
        replay (target, file);
    for (const auto& file : filesIn ("regressions", target.name))
        replay (target, file);
}

INSTANTIATE_TEST_SUITE_P (Readers, FuzzCases, ::testing::ValuesIn (fuzzing::targets()),
                          [] (const auto& info)
                          {
                              return juce::String (info.param.name).removeCharacters ("-").toStdString();
                          });

TEST (FuzzCases, EveryCaseFolderBelongsToATarget)
{
    for (const auto* kind : { "corpus", "regressions" })
        for (const auto& folder : casesFolder.getChildFile (kind).findChildFiles (juce::File::findDirectories, false))
            EXPECT_NE (fuzzing::targetNamed (folder.getFileName()), nullptr) << folder.getFullPathName();
}

} // namespace odachron
