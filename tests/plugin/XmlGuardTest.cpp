/*
 * Checks the XML guard from both sides: malformed, oversized or ambiguous text must be refused,
 * while JUCE's own output and ordinary XML must pass. Each refused text goes through problemWith,
 * which must give a reason, and through parseGuardedXml, which must return null. Accepted text
 * must give an empty problem and a parsed element.
 */
#include "common/files/XmlGuard.h"

#include <gtest/gtest.h>

namespace
{
    juce::String problemWith (const std::string& text) { return xmlGuard::problemWith (text.data(), text.size()); }

    std::string repeated (const std::string& text, int times)
    {
        std::string result;
        for (int i = 0; i < times; ++i)
            result += text;
        return result;
    }
}

TEST (XmlGuard, RefusesWhatJuceCannotParseSafelyOrWouldReadDifferently)
{
    struct Case { const char* what; std::string text; };
    // Limit cases sit one step past the limit. The largest text is 3 + (maxBytes - 6) + 4 =
    // maxBytes + 1 bytes, and the attribute loop runs to maxAttributes inclusive with distinct
    // names, so the duplicate rule does not trigger first. The NUL case passes its length of 8,
    // since the literal would otherwise end at the NUL.
    const Case cases[] = {
        { "processing instruction inside an element", "<a><?y?>z</a>" },
        { "processing instruction after the root", "<a/><?y?>" },
        { "DOCTYPE", "<!DOCTYPE a SYSTEM \"/etc/passwd\"><a>&x;</a>" },
        { "UTF-8 cut off at the end", "<a b=\"\xf0" },
        { "overlong UTF-8", "<a>\xc0\xaf</a>" },
        { "UTF-16 surrogate", "<a>\xed\xa0\x80</a>" },
        { "NUL", std::string ("<a>\0</a>", 8) },
        { "attribute twice", "<a b=\"1\" b=\"2\"/>" },
        { "end tag of another element", "<a><b></a></b>" },
        { "entity not predefined", "<a>&nbsp;</a>" },
        { "character reference to 0", "<a b=\"&#0;\"/>" },
        { "character reference past Unicode", "<a>&#x110000;</a>" },
        { "text before the root", "x<a/>" },
        { "second root", "<a/><b/>" },
        { "unterminated element", "<a>" },
        { "no element at all", "" },
        { "attributes without space between", "<a b=\"1\"c=\"2\"/>" },
        { "'<' in an attribute", "<a b=\"<\"/>" },
        { "nested one level too deep", repeated ("<a>", xmlGuard::maxDepth + 1) + repeated ("</a>", xmlGuard::maxDepth + 1) },
        { "too many attributes", "<a" + [] { std::string a; for (int i = 0; i <= xmlGuard::maxAttributes; ++i) a += " a" + std::to_string (i) + "=''"; return a; }() + "/>" },
        { "one byte too large", "<a>" + std::string (xmlGuard::maxBytes - 6, ' ') + "</a>" },
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (problemWith (c.text).isNotEmpty()) << c.what;
        EXPECT_EQ (parseGuardedXml (c.text.data(), c.text.size()), nullptr) << c.what;
    }
}

TEST (XmlGuard, PassesWhatJuceWritesAndPlainXml)
{
    juce::XmlElement written ("TaborixOdachron");
    // The value mixes two-byte and four-byte UTF-8 with markup characters, a newline and a tab, so
    // the round trip depends on escaping as well as encoding.
    written.setAttribute ("presetName", juce::String::fromUTF8 ("Tr\xc3\xa4iler & <\"big\">\n\ttaiko \xf0\x9f\xa5\x81"));
    auto* param = written.createNewChildElement ("PARAM");
    param->setAttribute ("id", "odaikoTune");
    param->setAttribute ("value", 58.5);
    written.createNewChildElement ("NOTES")->createNewChildElement ("NOTE")->setAttribute ("note", 36);

    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        const auto text = written.toString (format).toStdString();
        EXPECT_EQ (problemWith (text), "");
        const auto parsed = parseGuardedXml (text.data(), text.size());
        ASSERT_NE (parsed, nullptr);
        // With false, the order of attributes must match too.
        EXPECT_TRUE (parsed->isEquivalentTo (&written, false));
    }

    // These sit just inside the rules: a processing instruction is accepted before the root,
    // markup inside CDATA is plain text, a comment may contain a double hyphen, and nesting
    // reaches exactly maxDepth.
    const std::string plain[] = {
        "\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!-- a comment --><?app hint?>\n<a b='1'>x<![CDATA[<?not markup?>]]>&#x1F941;&amp;<!-- -- --></a>\n<!-- end -->\n",
        repeated ("<a>", xmlGuard::maxDepth) + repeated ("</a >", xmlGuard::maxDepth),
        "<a\n  b = \"1\"\tc=\"&lt;&gt;&quot;&apos;&#10;\" />",
    };
    for (const auto& text : plain)
    {
        EXPECT_EQ (problemWith (text), "") << text;
        EXPECT_NE (parseGuardedXml (text.data(), text.size()), nullptr) << text;
    }
}
