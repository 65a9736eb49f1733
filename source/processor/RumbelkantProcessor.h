#pragma once

#include "drums/DrumEngine.h"
#include "drums/DrumGroups.h"
#include "drums/Kit.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>

// The instrument: parameters, kit loading and hand-over, the drum engine, the room and the output stage.
class RumbelkantProcessor : public juce::AudioProcessor
{
public:
    // The instrument on the machine's kit folders.
    RumbelkantProcessor();
    // The instrument on the given kit folders, searched like the machine's (the first that holds a kit).
    explicit RumbelkantProcessor (const juce::Array<juce::File>& kitSearchFolders);
    ~RumbelkantProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Kit selection (message thread). Ignores a description whose file is not a regular file.
    void selectKit (const drums::KitInfo& info);
    drums::KitInfo findKit (const juce::String& kitId, const juce::String& kitPath) const;

    juce::String getStatusMessage() const;
    std::shared_ptr<drums::Kit> getKit() const;
    drums::KitInfo getCurrentKitInfo() const;

    // The General-MIDI drum channel, on which the editor plays its notes.
    static constexpr int drumChannel = 10;

    // Plays a drum from the editor: a note-on and note-off on the drum channel, merged into the next block.
    void triggerPad (int note, int velocity);

    // Builds the synthetic room impulse for the rate and loads it into the room convolution.
    void buildRoomImpulse (double sampleRate);

    // The lock over the kit slots, for tests that hold it while the audio thread runs.
    juce::SpinLock& getPendingLockForTesting() noexcept { return pendingLock; }

    // At most this many threads decode the samples of a kit that starts loading from now on (0, the
    // default: as many as help); for tests and benchmarks.
    void setKitDecodingThreads (int maxThreads) noexcept { kitDecodingThreads = maxThreads; }

    // Whether the room's convolution rests because nothing has reached it for longer than its impulse.
    bool isRoomResting() const noexcept { return roomResting; }

    // Keeps the room's convolution running through silence, as a reference for tests of its rest.
    void keepRoomRunningForTesting (bool shouldKeepRunning) noexcept
    {
        roomNeverRests = shouldKeepRunning;
        roomResting = roomResting && ! shouldKeepRunning;
    }

    juce::AudioProcessorValueTreeState parameters;
    juce::MidiKeyboardState keyboardState;
    juce::ChangeBroadcaster kitChangeBroadcaster;
    drums::DrumEngine engine;
    juce::Array<drums::KitInfo> installedKits;

private:
    // A parameter's value as the audio thread reads it. A value that is no number (a host's automation
    // may send one) reads as the parameter's default: it would otherwise reach the room and stay there.
    struct ParameterValue
    {
        std::atomic<float>* value = nullptr;
        float defaultValue = 0.0f;

        float load() const noexcept
        {
            const auto v = value->load();
            return std::isfinite (v) ? v : defaultValue;
        }
    };

    struct GroupParams
    {
        ParameterValue level, pan, tune, mute;
    };

    ParameterValue bindParameter (const juce::String& id);

    void startLoading (const drums::KitInfo& info);
    void storeKitIdentity (const drums::KitInfo& info);
    void loadJob (const drums::KitInfo& info, int generation);
    void finishLoading (int generation);
    void adoptPendingKit() noexcept;
    void updateParameters() noexcept;
    void copyHostEvents (const juce::MidiBuffer& hostMidi);
    bool renderEvents (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int numFrames) noexcept;
    void applyMidiEvent (const juce::uint8* data, int numBytes) noexcept;
    bool processRoom (juce::AudioBuffer<float>& buffer, int numFrames, bool drySilent) noexcept;
    void convolveRoom (juce::AudioBuffer<float>& buffer, int numFrames, bool inputSilent) noexcept;
    void applyOutputStage (juce::AudioBuffer<float>& buffer, int numFrames, bool silent) noexcept;

    juce::ThreadPool loaderPool { 1 };
    std::atomic<int> kitDecodingThreads { 0 };

public:
    std::atomic<int> loadGeneration { 0 };
    std::atomic<bool> loading { false };

    juce::CriticalSection kitLock;

private:
    drums::KitInfo currentKit;
    std::shared_ptr<drums::Kit> uiKit;
    juce::String statusMessage;

    juce::SpinLock pendingLock;
    std::shared_ptr<drums::Kit> pendingKit;
    std::shared_ptr<drums::Kit> activeKit;
    std::shared_ptr<drums::Kit> retiredKit;

    // The block's MIDI as the callback plays it: the host's events and the editor's hits, merged in a
    // buffer of the processor's own whose room prepareToPlay reserves, so that no buffer has to grow on
    // the audio thread (a host's may come without room to spare). The room takes 4096 host events of
    // up to three bytes per block, more than any host sends, and 1024 hits from the editor (the
    // keyboard state keeps only those of the last half second); host events past it are dropped.
    static constexpr int bytesPerShortEvent = (int) (sizeof (juce::int32) + sizeof (juce::uint16)) + 3;
    static constexpr int hostMidiRoom = 4096 * bytesPerShortEvent;
    static constexpr int injectedMidiRoom = 1024 * bytesPerShortEvent;
    juce::MidiBuffer blockMidi;

    // Zero latency like the default, but with the impulse's tail in 512-frame partitions it costs far
    // less at the small blocks musicians play live with.
    static constexpr int roomHeadFrames = 512;
    juce::dsp::Convolution room { juce::dsp::Convolution::NonUniform { roomHeadFrames } };
    juce::AudioBuffer<float> roomBuffer;
    juce::SmoothedValue<float> outputGain;
    juce::SmoothedValue<float> roomMix;
    bool prepared = false;

    // The room rests (its convolution is not run) once its input has been silent for long enough that
    // everything the convolution keeps holds zeros, and wakes on the first block with sound.
    int roomSilenceToRest = 0; // frames of silent input after which the convolution holds only zeros
    int roomSilentFrames = 0;  // silent input frames since the last sound, counted up to roomSilenceToRest
    bool roomResting = false;
    bool roomNeverRests = false;

    ParameterValue volumeParam, roomParam, humanParam, viewParam;
    std::array<GroupParams, drums::numDrumGroups> groupParams {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RumbelkantProcessor)
};
