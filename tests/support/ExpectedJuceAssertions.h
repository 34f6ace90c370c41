#pragma once

#include <initializer_list>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>
#include <vector>

/** For a test that breaks one of JUCE's rules on purpose, as a broken host does (a value that is
    not a number, a sample rate of 0, a block longer than prepared): while it lives, the lines in
    which JUCE reports its own check of that rule ("JUCE Assertion failure in <file>:<line>", for
    the places named) are taken out of standard error. JUCE writes them through std::cerr, which
    the plug-in bundles share with the test program; every other line goes on as it was, so any
    other failed jassert still fails the test (cmake/Tests.cmake). */
class ExpectedJuceAssertions : private std::streambuf
{
public:
    explicit ExpectedJuceAssertions (std::initializer_list<const char*> expectedPlaces)
    {
        for (const char* place : expectedPlaces)
            lines.push_back (std::string ("JUCE Assertion failure in ") + place + "\n");
        previous = std::cerr.rdbuf (this);
    }

    ~ExpectedJuceAssertions() override
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            if (! line.empty())
                passOn();
        }
        std::cerr.rdbuf (previous);
    }

    /** How many of the expected reports were taken out. */
    int taken() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return takenOut;
    }

    ExpectedJuceAssertions (const ExpectedJuceAssertions&) = delete;
    ExpectedJuceAssertions& operator= (const ExpectedJuceAssertions&) = delete;

private:
    int overflow (int c) override
    {
        if (traits_type::eq_int_type (c, traits_type::eof()))
            return traits_type::not_eof (c);
        const std::lock_guard<std::mutex> lock (mutex);
        line.push_back (traits_type::to_char_type (c));
        if (c == '\n')
            passOn();
        return c;
    }

    // std::cerr flushes after every insertion (unitbuf), so a line is judged when it ends.
    int sync() override { return previous->pubsync(); }

    void passOn()
    {
        for (const auto& expected : lines)
        {
            if (line == expected)
            {
                ++takenOut;
                line.clear();
                return;
            }
        }
        previous->sputn (line.data(), (std::streamsize) line.size());
        line.clear();
    }

    std::vector<std::string> lines;
    std::streambuf* previous = nullptr;
    mutable std::mutex mutex;
    std::string line;
    int takenOut = 0;
};
