#include <string>
#include <vector>

#include "UiFixture.h"

using namespace Quorvane::Host::Ui;

namespace {

// Writes what happens to it into a shared log: "name:shown", "name:tick", "name:gone".
class Probe final : public Behaviour {
public:
    Probe(Element& element, std::vector<std::string>& log) : Behaviour(element), _log(log) {}
    ~Probe() override { _log.push_back(Target().Name() + ":gone"); }

private:
    void OnShown(const BehaviourFrame&) override { _log.push_back(Target().Name() + ":shown"); }
    void Tick(const BehaviourFrame&) override { _log.push_back(Target().Name() + ":tick"); }

    std::vector<std::string>& _log;
};

class Behaviours : public Testing::UiTest {
protected:
    // The probes write to the log as they go: the tree goes before the log does.
    ~Behaviours() override {
        while (canvas.Root().ChildCount() > 0) {
            canvas.Root().Child(0).Destroy();
        }
    }
    std::vector<std::string> Run() {
        log.clear();
        Frame();
        canvas.RunBehaviours(clock, {});
        return log;
    }
    std::vector<std::string> log;
};

} // namespace

TEST_F(Behaviours, RunInTreeOrderAndHearWhenTheirElementIsShownAgain) {
    Element& screen = canvas.Root().AddChild("screen");
    Element& panel = screen.AddChild("panel");
    Element& later = canvas.Root().AddChild("later");
    screen.AddBehaviour<Probe>(log);
    panel.AddBehaviour<Probe>(log);
    later.AddBehaviour<Probe>(log);
    using Log = std::vector<std::string>;
    EXPECT_EQ(Run(), (Log{"screen:shown", "panel:shown", "later:shown"}));
    EXPECT_EQ(Run(), (Log{"screen:tick", "panel:tick", "later:tick"}));

    screen.SetActive(false); // hides the panel too, which keeps its own flag set
    EXPECT_EQ(Run(), (Log{"later:tick"}));
    screen.SetActive(true);
    EXPECT_EQ(Run(), (Log{"screen:shown", "panel:shown", "later:tick"}));

    // One of a kind: adding again returns the first, and a behaviour added late is shown at once.
    EXPECT_EQ(&panel.AddBehaviour<Probe>(log), panel.GetBehaviour<Probe>());
    EXPECT_EQ(panel.BehaviourCount(), 1u);
    Element& added = panel.AddChild("added");
    added.AddBehaviour<Probe>(log);
    EXPECT_EQ(Run(), (Log{"screen:tick", "panel:tick", "added:shown", "later:tick"}));
}

TEST_F(Behaviours, AreDestroyedWithTheirElementWhileItIsStillWhole) {
    Element& screen = canvas.Root().AddChild("screen");
    screen.AddBehaviour<Probe>(log);
    screen.AddChild("panel").AddBehaviour<Probe>(log);
    canvas.Root().AddChild("kept").AddBehaviour<Probe>(log);
    Run();

    log.clear();
    screen.Destroy();
    EXPECT_EQ(log, (std::vector<std::string>{"screen:gone", "panel:gone"}));
    EXPECT_EQ(Run(), (std::vector<std::string>{"kept:tick"}));
}
