#pragma once

#include <juce_core/juce_core.h>

/** A check of XML text before JUCE's parser sees it. JUCE 7.0.5's parser never returns on a
    processing instruction inside an element, recurses once per nesting level, reads past the
    end of broken UTF-8, loads files named by a DOCTYPE and keeps the last of two equal
    attributes (while writing the first). Every document we read comes from outside, so only
    plain, well-formed documents pass: UTF-8 without NUL, at most maxBytes, at most maxDepth
    levels of elements and maxAttributes attributes in each, an optional XML declaration,
    comments and processing instructions before the root element only, no DOCTYPE, matching
    end tags, no attribute twice in one element, and no entity but the five predefined ones
    and character references. */
namespace xmlGuard
{
    /** A full plug-in state is about 20 kB. */
    constexpr size_t maxBytes = 1u << 20;
    constexpr int maxDepth = 32;
    /** JUCE looks attributes up one by one, so a file of many would load in quadratic time. */
    constexpr int maxAttributes = 64;

    /** Empty when the text passes, otherwise the first reason it does not. */
    juce::String problemWith (const char* text, size_t size);
}

/** Parses size bytes of UTF-8 XML (a leading byte-order mark is allowed) when they pass
    xmlGuard; nullptr when they do not or do not parse. */
std::unique_ptr<juce::XmlElement> parseGuardedXml (const void* data, size_t size);

/** Reads a regular file of at most xmlGuard::maxBytes and parses it as parseGuardedXml does.
    A missing file, a directory, a FIFO, a device or a link to one gives nullptr at once,
    without blocking or reading more than the limit. */
std::unique_ptr<juce::XmlElement> parseGuardedXmlFile (const juce::File& file);
