#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine_test {
namespace {

using engine::Event;
using engine::EventHandle;
using Strings = std::vector<std::string>;

TEST(EventTest, InvokesHandlersInOrderUntilRemoved) {
    Event<int, const std::string&> ev;
    Strings log;
    EXPECT_FALSE(ev.HasSubscribers());
    // The number is named first: GCC 12 at -O3 reports a false -Wrestrict on
    // "literal" + std::to_string(...).
    EventHandle a = ev.Add([&](int n, const std::string& s) {
        const std::string num = std::to_string(n);
        log.push_back("a" + num + s);
    });
    EventHandle b = ev.Add([&](int n, const std::string& s) {
        const std::string num = std::to_string(n);
        log.push_back("b" + num + s);
    });
    EXPECT_NE(a, b);
    EXPECT_TRUE(ev.HasSubscribers());
    ev.Invoke(1, "x");
    ev.Remove(a);
    ev.Remove(a);       // twice is harmless
    ev.Remove(12345);   // so is an unknown handle
    ev.Invoke(2, "y");
    ev.Remove(b);
    EXPECT_FALSE(ev.HasSubscribers());
    ev.Invoke(3, "z");
    EXPECT_EQ(log, (Strings{"a1x", "b1x", "b2y"}));
}

TEST(EventTest, HandlerMayRemoveItselfAndKeepUsingItsCaptures) {
    Event<> ev;
    auto counter = std::make_shared<int>(0);
    EventHandle self = 0;
    // A one-shot handler: it unsubscribes first, then does its work.
    self = ev.Add([&ev, &self, counter] {
        ev.Remove(self);
        ++*counter;
    });
    ev.Invoke();
    ev.Invoke();
    EXPECT_EQ(*counter, 1);
    EXPECT_FALSE(ev.HasSubscribers());
}

TEST(EventTest, RemovalDuringInvokeSkipsHandlersNotYetCalled) {
    Event<> ev;
    Strings log;
    EventHandle c = 0;
    ev.Add([&] {
        log.push_back("a");
        ev.Remove(c);
    });
    ev.Add([&] { log.push_back("b"); });
    c = ev.Add([&] { log.push_back("c"); });
    ev.Invoke();
    ev.Invoke();
    EXPECT_EQ(log, (Strings{"a", "b", "a", "b"}));
}

TEST(EventTest, HandlersAddedDuringInvokeRunFromTheNextInvoke) {
    Event<> ev;
    Strings log;
    // Many additions from inside a handler that keeps using its captures
    // afterwards: the handler list must not move the running handler (a
    // small closure like this one lives inside the list itself).
    ev.Add([&ev, &log] {
        for (int i = 0; i < 20; ++i)
            ev.Add([&log, i] {
                const std::string num = std::to_string(i);
                log.push_back("n" + num);
            });
        log.push_back("adder");
    });
    ev.Invoke();
    EXPECT_EQ(log, (Strings{"adder"}));
    log.clear();
    ev.Invoke();
    EXPECT_EQ(log.size(), 21u);  // the adder again, its 20 from before and none of the 20 new ones yet
    EXPECT_EQ(log[0], "adder");
    EXPECT_EQ(log[1], "n0");
}

TEST(EventTest, NestedInvokeAndClearDuringInvoke) {
    Event<int> ev;
    Strings log;
    ev.Add([&](int depth) {
        log.push_back("outer" + std::to_string(depth));
        if (depth == 0) ev.Invoke(1);
    });
    ev.Add([&](int depth) {
        log.push_back("second" + std::to_string(depth));
        if (depth == 0) ev.Clear();
    });
    ev.Invoke(0);
    EXPECT_EQ(log, (Strings{"outer0", "outer1", "second1", "second0"}));
    EXPECT_FALSE(ev.HasSubscribers());
    ev.Invoke(0);
    EXPECT_EQ(log.size(), 4u);
}

}  // namespace
}  // namespace engine_test
