/*
 * Runs short scripts of engine actions and compares the exact order of the lifecycle hooks they
 * cause. Recorder components append to one shared log, Mark() puts checkpoints between the hooks,
 * and the parameterized test empties the log, runs a scenario and compares the joined text with
 * the expected string. The tests after it cover object references, lookup by name and type,
 * messages and template instances.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Loop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/engine/core/Recorder.h"

using namespace engine;
using testing_support::JoinLog;
using testing_support::Recorder;

namespace {

struct Scenario {
    const char* name;
    std::function<void()> run;  // acts, frames and checkpoints through Mark()
    const char* expected;
};

// The leading bar sets a checkpoint apart from the hooks, so "|added" shows which hooks had fired
// by then.
void Mark(const char* what) { testing_support::HookLog().push_back(std::string("|") + what); }
void Frame() { Loop::Frame(1.f / 60); }

Recorder* AddRecorder(GameObject* go, const char* tag = "") {
    auto* r = go->AddComponent<Recorder>();
    // Set after AddComponent returns, so on an active object Awake and OnEnable are already logged
    // under the object's name.
    r->tag = tag;
    return r;
}

const Scenario kScenarios[] = {
    {"component added at runtime wakes at once and starts next frame",
     [] {
         auto* go = GameObject::Create("a");
         AddRecorder(go);
         Mark("added");
         Frame();
     },
     "a:Awake a:OnEnable |added a:Start a:Update a:LateUpdate"},

    {"component added during Update waits for the next frame",
     [] {
         auto* host = AddRecorder(GameObject::Create("host"));
         host->onUpdate = [](Recorder& self) {
             // Limits the creation to the first frame; without it the second frame would add
             // another "late" and its hooks to the log.
             if (Time::frameCount() == 1) AddRecorder(GameObject::Create("late"));
             (void)self;
         };
         Frame();
         Mark("f2");
         Frame();
     },
     "host:Awake host:OnEnable host:Start host:Update late:Awake late:OnEnable host:LateUpdate |f2 late:Start "
     "host:Update late:Update host:LateUpdate late:LateUpdate"},

    {"an inactive template instance sleeps until activated",
     [] {
         // The builder adds the recorder while the root is inactive, so nothing is logged before
         // the first mark, nor by the frame after it.
         Prefab prefab("p", [](GameObject& root) { AddRecorder(&root); }, /*active=*/false);
         GameObject* go = Instantiate(prefab);
         Mark("made");
         Frame();
         go->SetActive(true);
         Mark("on");
         Frame();
     },
     "|made p:Awake p:OnEnable |on p:Start p:Update p:LateUpdate"},

    {"deactivating a parent disables the child; reactivating does not wake it again",
     [] {
         auto* parent = GameObject::Create("parent");
         AddRecorder(GameObject::Create("child", parent->transform()));
         Frame();
         parent->SetActive(false);
         Frame();
         Mark("off");
         parent->SetActive(true);
         Frame();
     },
     "child:Awake child:OnEnable child:Start child:Update child:LateUpdate child:OnDisable |off child:OnEnable "
     "child:Update child:LateUpdate"},

    {"an object destroyed during Update gets no more updates and goes at the frame's end",
     [] {
         auto* killer = AddRecorder(GameObject::Create("killer"));
         AddRecorder(GameObject::Create("victim"));
         Frame();
         JoinLog();
         // The killer was created first and updates first, so the victim is marked before its own
         // turn; its OnDisable and OnDestroy follow the killer's LateUpdate.
         killer->onUpdate = [](Recorder&) { Destroy(GameObject::Find("victim")); };
         Frame();
     },
     "killer:Update killer:LateUpdate victim:OnDisable victim:OnDestroy"},

    {"a scene load keeps DontDestroyOnLoad objects and builds the next scene",
     [] {
         SceneManager::SetBuildList({{"one", [] { AddRecorder(GameObject::Create("s1")); }},
                                     {"two", [] { AddRecorder(GameObject::Create("s2")); }}});
         SceneManager::RunScene({"start", [] {
                                     auto* keep = GameObject::Create("keep");
                                     DontDestroyOnLoad(keep);
                                     AddRecorder(keep);
                                     AddRecorder(GameObject::Create("gone"));
                                 }});
         SceneManager::sceneLoaded.Add([](Scene s) { Mark(s.name.c_str()); });
         Frame();
         JoinLog();
         // Only a request: both old objects still get Update and LateUpdate in the coming frame,
         // then "gone" is destroyed, "two" is built and sceneLoaded is raised. s2 gets its Start
         // in the frame after that.
         SceneManager::LoadScene("two");
         Mark("asked");
         Frame();
         Mark("next");
         Frame();
     },
     "|asked keep:Update gone:Update keep:LateUpdate gone:LateUpdate gone:OnDisable gone:OnDestroy s2:Awake "
     "s2:OnEnable |two |next s2:Start keep:Update s2:Update keep:LateUpdate s2:LateUpdate"},

    {"pause, resume and quit reach every active component once",
     [] {
         AddRecorder(GameObject::Create("a"));
         GameObject::Create("off")->SetActive(false);
         Frame();
         JoinLog();
         Loop::Pause(true);
         // Already paused, so this repeat logs no second Pause.
         Loop::Pause(true);
         Loop::Pause(false);
         // Nothing is logged at this point; the Quit hook comes in the next frame, after
         // LateUpdate.
         Loop::Quit();
         Frame();
     },
     "a:Pause a:Resume a:Update a:LateUpdate a:Quit"},
};

class Lifecycle : public ::testing::TestWithParam<Scenario> {};

TEST_P(Lifecycle, HookOrder) {
    // The log is shared by the whole test program, so hooks left by an earlier test must go first.
    JoinLog();
    GetParam().run();
    EXPECT_EQ(JoinLog(), GetParam().expected);
}

// Scenarios are named by index (S0, S1), since gtest test names can't hold the spaces in their
// descriptions.
INSTANTIATE_TEST_SUITE_P(Scenarios, Lifecycle, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return "S" + std::to_string(info.index); });

TEST(Objects, RefReadsNullOnceDestroyed) {
    auto* go = GameObject::Create("x");
    auto* r = go->AddComponent<Recorder>();
    Ref<GameObject> goRef = go;
    Ref<Recorder> compRef = r;
    Destroy(go);
    EXPECT_TRUE(goRef);  // marked, still there until the frame ends
    Frame();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(GameObject::Find("x"), nullptr);
}

TEST(Objects, FindAndFindObjectOfTypeSkipInactive) {
    auto* a = GameObject::Create("same");
    a->SetActive(false);
    a->AddComponent<Recorder>()->tag = "inactive";
    auto* b = GameObject::Create("same");
    b->AddComponent<Recorder>()->tag = "active";
    EXPECT_EQ(GameObject::Find("same"), b);
    EXPECT_EQ(FindObjectOfType<Recorder>()->tag, "active");
}

TEST(Objects, SendMessageReachesNamedReceivers) {
    auto* go = GameObject::Create("AdManager");
    std::string got;
    go->AddComponent<Recorder>()->OnMessage("OnAdShow", [&](const std::string& text) { got = text; });
    EXPECT_TRUE(SendMessage("AdManager", "OnAdShow", "{\"ok\":1}"));
    EXPECT_EQ(got, "{\"ok\":1}");
    // The object exists but has no receiver of that name; in the next call the object itself is
    // absent. Both give false.
    EXPECT_FALSE(SendMessage("AdManager", "Nope", ""));
    EXPECT_FALSE(SendMessage("Nobody", "OnAdShow", ""));
}

TEST(Objects, TemplateCloneKeepsActiveStateAndIsBuiltFresh) {
    int builds = 0;
    Prefab prefab("t", [&](GameObject& root) {
        ++builds;
        GameObject::Create("kid", root.transform())->SetActive(false);
    });
    // Asking for the master runs the builder once and Instantiate(master) runs it again, which
    // gives the two builds counted below.
    GameObject* master = prefab.master();
    EXPECT_FALSE(master->activeInHierarchy());
    EXPECT_EQ(GameObject::Find("t"), nullptr);  // masters are outside every scene
    GameObject* clone = Instantiate(master);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->activeSelf());
    EXPECT_FALSE(clone->transform()->Find("kid")->gameObject()->activeSelf());
    EXPECT_EQ(builds, 2);
    // A plain object is not a template's master, so there is nothing to build a clone from and the
    // result is null.
    EXPECT_EQ(Instantiate(GameObject::Create("plain")), nullptr);
}

}  // namespace
