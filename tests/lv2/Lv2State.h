#pragma once

// The saved state as an LV2 host keeps it: a Turtle text (a preset) of the control ports' values
// and of what the plug-in's state interface stores, the record the processor saves in JUCE's
// base 64 (as JUCE's LV2 client stored it), as the string property <URI:StateString>.

#include "HostedBundle.h"

namespace dorva
{
    namespace lv2
    {
        inline juce::String stateProperty() { return juce::String ("<") + pluginUri + ":StateString> \""; }

        inline juce::String hostState (juce::AudioPluginInstance& plugin)
        {
            juce::MemoryBlock text;
            plugin.getStateInformation (text);
            return text.toString();
        }

        inline void restore (juce::AudioPluginInstance& plugin, const juce::String& text)
        {
            plugin.setStateInformation (text.toRawUTF8(), static_cast<int> (text.getNumBytesAsUTF8()));
        }

        // Where the property's literal lies in the text, or an empty range.
        inline juce::Range<int> literalIn (const juce::String& text)
        {
            const int at = text.indexOf (stateProperty());
            if (at < 0)
                return {};

            const int start = at + stateProperty().length();
            const int end = text.indexOfChar (start, '"');
            return end < 0 ? juce::Range<int>() : juce::Range<int> (start, end);
        }

        // What the processor saved, or an empty block.
        inline juce::MemoryBlock recordIn (const juce::String& text)
        {
            juce::MemoryBlock bytes;
            const auto literal = literalIn (text);
            if (! literal.isEmpty())
                bytes.fromBase64Encoding (text.substring (literal.getStart(), literal.getEnd()));
            return bytes;
        }

        // The host's text with other bytes in place of what the processor saved.
        inline juce::String withRecord (const juce::String& text, const juce::MemoryBlock& bytes)
        {
            const auto literal = literalIn (text);
            return text.replaceSection (literal.getStart(), literal.getLength(), bytes.toBase64Encoding());
        }
    }
}
