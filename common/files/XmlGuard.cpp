/*
 * Decides whether XML text may go to JUCE's parser, and parses it when it may. The tests run from
 * cheap to detailed: size, then UTF-8, then a Scanner pass over the markup, and the first failure
 * ends them with a message. The Scanner keeps one position in the text, which its helpers move
 * past what they recognise, and holds the names of open elements in a vector in place of a call
 * stack. It builds no tree, so a text that passes is read again by juce::parseXML. The file
 * version first reads the whole file under the same size limit.
 */
#include "common/files/XmlGuard.h"

#include "common/files/RegularFileRead.h"

#include <string_view>
#include <vector>

namespace
{
    /** Well-formed UTF-8 (no overlong forms, surrogates or code points above U+10FFFF) without NUL. */
    bool isCleanUtf8 (const unsigned char* p, size_t size)
    {
        const auto* end = p + size;
        while (p < end)
        {
            const unsigned c = *p++;
            if (c == 0)
                return false;
            if (c < 0x80)
                continue;

            int extra = 0;
            unsigned codePoint = 0, minimum = 0;
            // The lead byte's high bits give the number of bytes to follow; a stray continuation
            // byte (0x80 to 0xbf) matches none of the patterns and is refused. 0xc3 0xa9 gives
            // 0x03, then 0x03 << 6 | 0x29 = 0xe9.
            if ((c & 0xe0) == 0xc0)      { extra = 1; codePoint = c & 0x1f; minimum = 0x80; }
            else if ((c & 0xf0) == 0xe0) { extra = 2; codePoint = c & 0x0f; minimum = 0x800; }
            else if ((c & 0xf8) == 0xf0) { extra = 3; codePoint = c & 0x07; minimum = 0x10000; }
            else
                return false;

            // Must come before the loop, which reads p[0] to p[extra - 1].
            if (end - p < extra)
                return false;
            for (int i = 0; i < extra; ++i)
            {
                if ((p[i] & 0xc0) != 0x80)
                    return false;
                codePoint = (codePoint << 6) | (p[i] & 0x3fu);
            }
            p += extra;
            // 0xc0 0xaf decodes to 0x2f, below the minimum of 0x80 for two bytes, so this overlong
            // form is refused; 0xf4 0x90 0x80 0x80 decodes to 0x110000, past the last code point.
            if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
                return false;
        }
        return true;
    }

    bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    // ASCII only: a name with any other letter is refused, though such letters pass in text and
    // attribute values.
    bool isNameStart (char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
    bool isNameChar (char c) { return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    /** One pass over the text without recursion; each step either advances or fails. */
    class Scanner
    {
    public:
        explicit Scanner (std::string_view textToScan) : text (textToScan) {}

        juce::String run()
        {
            if (startsWith ("\xef\xbb\xbf"))
                pos += 3;

            // Prolog: declaration, processing instructions, comments.
            for (;;)
            {
                skipSpace();
                if (atEnd())
                    return "no root element";
                // The order of these tests matters: "<!--" comes before "<!", which would
                // otherwise refuse comments as declarations.
                if (startsWith ("<?"))
                {
                    if (! skipPast (2, "?>"))
                        return "unterminated processing instruction";
                }
                else if (startsWith ("<!--"))
                {
                    if (! skipPast (4, "-->"))
                        return "unterminated comment";
                }
                else if (startsWith ("<!"))
                    return "DOCTYPE or declaration";
                else if (text[pos] == '<')
                    break;
                else
                    return "text before the root element";
            }

            if (auto problem = elements(); problem.isNotEmpty())
                return problem;

            // After the root: only space and comments.
            for (;;)
            {
                skipSpace();
                if (atEnd())
                    return {};
                if (! startsWith ("<!--"))
                    return "content after the root element";
                if (! skipPast (4, "-->"))
                    return "unterminated comment";
            }
        }

    private:
        /** From the '<' of the root element to the end of its end tag. */
        juce::String elements()
        {
            // Names of the elements still open, innermost last. With 32 open, a further start tag
            // is refused even if its element is empty. For <a><b/></a>, a is pushed, b is not, and
            // </a> pops a, which ends the root.
            std::vector<std::string_view> open;
            for (;;)
            {
                // At a '<' that starts an element.
                if (open.size() >= (size_t) xmlGuard::maxDepth)
                    return "nested deeper than " + juce::String (xmlGuard::maxDepth) + " elements";
                ++pos;
                const auto name = readName();
                if (name.empty())
                    return "element without a name";

                bool empty = false;
                if (auto problem = attributes (empty); problem.isNotEmpty())
                    return problem;
                // An empty element has no end tag to wait for, so it is not pushed; an empty root
                // leaves the vector empty and ends the loop below at once.
                if (! empty)
                    open.push_back (name);

                // Content until the next element start, or end tags until the root closes.
                for (;;)
                {
                    // Checked before open.back() below, which needs at least one entry.
                    if (open.empty())
                        return {};
                    if (auto problem = content(); problem.isNotEmpty())
                        return problem;
                    if (! startsWith ("</"))
                        break; // another element
                    pos += 2;
                    // readName takes the longest name it can, so </ab> does not close <a>.
                    if (readName() != open.back())
                        return "end tag does not match <" + juce::String (open.back().data(), open.back().size()) + ">";
                    skipSpace();
                    if (! consume ('>'))
                        return "malformed end tag";
                    open.pop_back();
                }
            }
        }

        /** Attributes up to and including '>' or "/>". */
        juce::String attributes (bool& empty)
        {
            std::vector<std::string_view> seen;
            for (;;)
            {
                // Space is optional before the end of the tag but required before an attribute:
                // a="1"b="2" is refused.
                const bool spaced = skipSpace();
                if (atEnd())
                    return "unterminated start tag";
                if (startsWith ("/>"))
                {
                    pos += 2;
                    empty = true;
                    return {};
                }
                if (consume ('>'))
                    return {};
                if (! spaced)
                    return "malformed start tag";

                const auto name = readName();
                if (name.empty())
                    return "malformed attribute";
                if (seen.size() >= (size_t) xmlGuard::maxAttributes)
                    return "more than " + juce::String (xmlGuard::maxAttributes) + " attributes in one element";
                // A linear search is enough, as 64 attributes take at most 2016 comparisons.
                for (const auto& other : seen)
                    if (other == name)
                        return "attribute '" + juce::String (name.data(), name.size()) + "' given twice";
                seen.push_back (name);

                skipSpace();
                if (! consume ('='))
                    return "attribute without a value";
                skipSpace();
                if (atEnd() || (text[pos] != '"' && text[pos] != '\''))
                    return "unquoted attribute value";
                const char quote = text[pos++];
                for (;;)
                {
                    if (atEnd())
                        return "unterminated attribute value";
                    const char c = text[pos];
                    if (c == quote)
                    {
                        ++pos;
                        break;
                    }
                    if (c == '<')
                        return "'<' in an attribute value";
                    if (c == '&')
                    {
                        // reference() moves past the whole entity itself, so only the other branch
                        // steps by one.
                        if (! reference())
                            return "unknown entity";
                    }
                    else
                        ++pos;
                }
            }
        }

        /** Text, comments and CDATA, up to the '<' of an element or an end tag. */
        juce::String content()
        {
            for (;;)
            {
                // At least one element is open whenever this runs, so the end of the text is an
                // error here.
                if (atEnd())
                    return "unterminated element";
                const char c = text[pos];
                if (c == '&')
                {
                    if (! reference())
                        return "unknown entity";
                    continue;
                }
                if (c != '<')
                {
                    ++pos;
                    continue;
                }
                if (startsWith ("<!--"))
                {
                    if (! skipPast (4, "-->"))
                        return "unterminated comment";
                }
                else if (startsWith ("<![CDATA["))
                {
                    // The section is skipped without a look inside, so '<' and '&' may stand in it
                    // unescaped.
                    if (! skipPast (9, "]]>"))
                        return "unterminated CDATA section";
                }
                else if (startsWith ("<?"))
                    return "processing instruction inside an element";
                else if (startsWith ("</") || (pos + 1 < text.size() && isNameStart (text[pos + 1])))
                    return {};
                else
                    return "malformed markup";
            }
        }

        /** At '&': one of the five predefined entities or a character reference to a valid,
            non-zero code point. */
        bool reference()
        {
            // The names include the ';', so "&amp" without it matches none of them.
            for (const char* entity : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
            {
                if (startsWith (entity))
                {
                    pos += std::string_view (entity).size();
                    return true;
                }
            }
            if (! startsWith ("&#"))
                return false;
            pos += 2;
            const bool hex = consume ('x');
            unsigned long codePoint = 0;
            int digits = 0;
            for (; ! atEnd() && text[pos] != ';'; ++pos)
            {
                const char c = text[pos];
                int value = -1;
                if (c >= '0' && c <= '9')
                    value = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    value = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    value = c - 'A' + 10;
                // Eight digits at most keep codePoint within 32 bits (0xffffffff at the largest),
                // so it cannot wrap. Leading zeros count: &#000000065; has nine digits and is
                // refused.
                if (value < 0 || ++digits > 8)
                    return false;
                codePoint = codePoint * (hex ? 16u : 10u) + (unsigned long) value;
            }
            // Refuses &#; and &#x; as well as a text that ends before the ';'.
            if (! consume (';') || digits == 0)
                return false;
            // For example, &#x41; gives 4 * 16 + 1 = 65 and passes.
            return codePoint > 0 && codePoint <= 0x10ffff && ! (codePoint >= 0xd800 && codePoint <= 0xdfff);
        }

        // Gives the name at pos as a view into text, or an empty view with pos unmoved when no
        // name starts there.
        std::string_view readName()
        {
            const auto start = pos;
            if (atEnd() || ! isNameStart (text[pos]))
                return {};
            while (! atEnd() && isNameChar (text[pos]))
                ++pos;
            return text.substr (start, pos - start);
        }

        bool skipSpace()
        {
            const auto start = pos;
            while (! atEnd() && isSpace (text[pos]))
                ++pos;
            return pos > start;
        }

        /** Skips `skip` characters, then past the next `terminator`; false when there is none. */
        bool skipPast (size_t skip, std::string_view terminator)
        {
            // Searching after the opener stops it from serving as its own end: <!--> is not a
            // whole comment.
            const auto found = text.find (terminator, pos + skip);
            if (found == std::string_view::npos)
                return false;
            pos = found + terminator.size();
            return true;
        }

        bool consume (char c)
        {
            if (atEnd() || text[pos] != c)
                return false;
            ++pos;
            return true;
        }

        // pos may equal the size, where substr gives an empty view, but must not pass it, where
        // substr throws.
        bool startsWith (std::string_view prefix) const { return text.substr (pos, prefix.size()) == prefix; }
        bool atEnd() const { return pos >= text.size(); }

        // A view, so the caller's text must outlive the Scanner.
        std::string_view text;
        size_t pos = 0;
    };
}

namespace xmlGuard
{
    juce::String problemWith (const char* text, size_t size)
    {
        if (size > maxBytes)
            return "larger than " + juce::String ((juce::uint64) maxBytes) + " bytes";
        // This comes before the scan, which goes byte by byte: the bytes of a multi-byte character
        // are 0x80 or more, so none is mistaken for markup.
        if (! isCleanUtf8 (reinterpret_cast<const unsigned char*> (text), size))
            return "not valid UTF-8 text";
        return Scanner ({ text, size }).run();
    }
}

std::unique_ptr<juce::XmlElement> parseGuardedXml (const void* data, size_t size)
{
    const auto* text = static_cast<const char*> (data);
    // A null pointer is refused before any byte is looked at; size 0 fails in the scan as having
    // no root element.
    if (text == nullptr || xmlGuard::problemWith (text, size).isNotEmpty())
        return nullptr;
    // JUCE's parser takes a byte-order mark in a String for text before the root element.
    if (size >= 3 && std::string_view (text, 3) == "\xef\xbb\xbf")
    {
        text += 3;
        size -= 3;
    }
    // The guard's limit of 1048576 bytes means the size fits an int.
    return juce::parseXML (juce::String::fromUTF8 (text, (int) size));
}

std::unique_ptr<juce::XmlElement> parseGuardedXmlFile (const juce::File& file)
{
    const auto data = readRegularFile (file, xmlGuard::maxBytes);
    if (! data)
        return nullptr;
    return parseGuardedXml (data->getData(), data->getSize());
}
