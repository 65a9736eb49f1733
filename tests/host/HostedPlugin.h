/*
 * Locates the built plug-in bundle from a path fixed at build time, scans it with JUCE's VST3
 * format and builds an instance from the first description the scan returns. create calls
 * describe, so each instance starts from a fresh scan of the bundle.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads the built Rumbelkant.vst3 through JUCE's VST3 hosting, as a host would.
struct HostedPlugin
{
    static juce::File getBundle() { return juce::File (RUMBELKANT_VST3_BUNDLE); }

    static juce::PluginDescription describe()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, getBundle().getFullPathName());
        // An empty scan yields a blank description rather than reading from an empty array.
        return found.isEmpty() ? juce::PluginDescription() : *found.getFirst();
    }

    static std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate = 48000.0, int blockSize = 512)
    {
        juce::VST3PluginFormat format;
        juce::String error;
        // The error text is dropped, so callers can only detect a failure by checking the returned
        // pointer against null.
        return format.createInstanceFromDescription (describe(), sampleRate, blockSize, error);
    }
};
