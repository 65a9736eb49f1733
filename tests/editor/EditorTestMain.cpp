// The editor's interaction tests: clicks, hover and tooltips need components on a real desktop, which
// the framework drives only inside an application (it installs its X error handling there). The tests
// run on the message thread while the application starts, and pump messages themselves.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class EditorTestApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "RumbelkantEditorTests"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    // The tests run here, before the application's own message loop, and not from a message: JUCE 7's
    // Linux loop is not re-entrant, and a test that pumps messages from inside a message callback can
    // leave the outer loop waiting for an event that never comes.
    void initialise (const juce::String&) override
    {
        setApplicationReturnValue (RUN_ALL_TESTS());
        quit();
    }

    void shutdown() override {}
};

juce::JUCEApplicationBase* createEditorTestApplication()
{
    return new EditorTestApplication();
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::JUCEApplicationBase::createInstance = &createEditorTestApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
