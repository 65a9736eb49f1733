// The editor's interaction tests: clicks, hover and tooltips need components on a real desktop, which
// the framework drives only inside an application (it installs its X error handling there). The tests
// run on the message thread once the application has started, and pump messages themselves.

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

    void initialise (const juce::String&) override
    {
        juce::MessageManager::callAsync ([this]
        {
            setApplicationReturnValue (RUN_ALL_TESTS());
            quit();
        });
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
