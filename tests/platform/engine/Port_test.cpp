/*
 * Checks how a port, one constant shared by the tests, reaches its provider through the current
 * device. Bindings and the warning about a missing provider belong to the device. Get falls back
 * to the null provider, while Find and FindOrReport answer nullptr. Creating a TestDevice makes it
 * the current one, so a test with two devices must mind which is current at each call.
 */
#include "platform/engine/Port.h"

#include <gtest/gtest.h>

#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

class Greeter {
  public:
    virtual ~Greeter() = default;
    virtual int Greet() = 0;
};
class NullGreeter final : public Greeter {
  public:
    // Answers 0, while a fresh GreeterComponent answers 1 on its first call, so the result tells
    // who was asked.
    int Greet() override { return 0; }
};

const Port<Greeter, NullGreeter> g_greeterPort{"greeter"};

class GreeterComponent : public Component, public Greeter {
  public:
    int Greet() override { return ++greetings; }
    int greetings = 0;
};

// Adds up the repeats, not the entries: the log folds equal lines into one, and a port that warned
// on each call would otherwise pass as warning once.
int MissingWarnings(Device& device) {
    int n = 0;
    for (const auto& e : device.log().entries())
        if (e.level == LogLevel::Warning && e.message.find("no greeter") != std::string::npos)
            n += e.repeats;
    return n;
}

TEST(Port, AnUnboundPortAnswersWithItsNullProviderAndLogsOncePerDevice) {
    TestDevice a("a");
    EXPECT_FALSE(g_greeterPort.Bound());
    EXPECT_EQ(g_greeterPort.Find(), nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g_greeterPort.Get().Greet(), 0);
    EXPECT_EQ(MissingWarnings(a.device()), 1);

    TestDevice b("b");  // another phone warns on its own
    EXPECT_EQ(g_greeterPort.Get().Greet(), 0);
    EXPECT_EQ(MissingWarnings(b.device()), 1);
    EXPECT_EQ(MissingWarnings(a.device()), 1);
}

TEST(Port, OnlyTheBinderUnbinds) {
    TestDevice device;
    auto& provider = device.world().Create("provider").AddComponent<GreeterComponent>();
    auto& stranger = device.world().Create("stranger").AddComponent<GreeterComponent>();
    // A GreeterComponent is both the interface and the component that binds it, so it is passed
    // twice.
    g_greeterPort.Bind(provider, provider);

    EXPECT_TRUE(g_greeterPort.BoundBy(provider));
    EXPECT_FALSE(g_greeterPort.BoundBy(stranger));
    // A refused Unbind leaves the binding as it was; the next Greet still reaches the provider.
    EXPECT_FALSE(g_greeterPort.Unbind(stranger));
    EXPECT_TRUE(g_greeterPort.Bound());
    EXPECT_EQ(g_greeterPort.Get().Greet(), 1);
    EXPECT_EQ(provider.greetings, 1);
    EXPECT_TRUE(device->log().Contains("did not bind it", LogLevel::Warning));

    EXPECT_TRUE(g_greeterPort.Unbind(provider));
    EXPECT_FALSE(g_greeterPort.Bound());
    EXPECT_FALSE(g_greeterPort.BoundBy(provider));
    EXPECT_EQ(g_greeterPort.Get().Greet(), 0);
    EXPECT_EQ(provider.greetings, 1);
}

TEST(Port, ADestroyedBinderReadsAsUnboundAndWarnsAgainOnce) {
    TestDevice device;
    g_greeterPort.Get();  // the first missing warning
    auto& object = device.world().Create("provider");
    auto& provider = object.AddComponent<GreeterComponent>();
    g_greeterPort.Bind(provider, provider);
    EXPECT_EQ(g_greeterPort.Get().Greet(), 1);

    device.world().Destroy(object);
    // The provider goes without anyone calling Unbind, and the port must then read as unbound, not
    // hand out a dangling pointer. Having been bound also rearms the warning, so the two calls of
    // Get below add exactly one.
    device.Frame();
    EXPECT_EQ(g_greeterPort.Find(), nullptr);
    EXPECT_EQ(g_greeterPort.Get().Greet(), 0);
    EXPECT_EQ(g_greeterPort.Get().Greet(), 0);
    EXPECT_EQ(MissingWarnings(device.device()), 2);  // once before the binding, once after
}

TEST(Port, FindOrReportAnswersNothingAndWarnsOnceLikeGet) {
    TestDevice device;
    EXPECT_EQ(g_greeterPort.FindOrReport(), nullptr);
    EXPECT_EQ(g_greeterPort.FindOrReport(), nullptr);
    g_greeterPort.Get();
    EXPECT_EQ(MissingWarnings(device.device()), 1) << "one warning for both forms";
    auto& provider = device.world().Create("provider").AddComponent<GreeterComponent>();
    g_greeterPort.Bind(provider, provider);
    ASSERT_EQ(g_greeterPort.FindOrReport(), &provider);
    EXPECT_EQ(MissingWarnings(device.device()), 1);
}

TEST(Port, EachDeviceHasItsOwnProvider) {
    TestDevice a("a");
    auto& first = a.world().Create("p").AddComponent<GreeterComponent>();
    g_greeterPort.Bind(first, first);
    {
        TestDevice b("b");
        EXPECT_FALSE(g_greeterPort.Bound());
        auto& second = b.world().Create("p").AddComponent<GreeterComponent>();
        g_greeterPort.Bind(second, second);
        g_greeterPort.Get().Greet();
        EXPECT_EQ(second.greetings, 1);
    }
    // Makes the first device current again for the call below. Its provider counts 1, so the call
    // made on the other device did not reach it.
    DeviceScope back(a.device());
    g_greeterPort.Get().Greet();
    EXPECT_EQ(first.greetings, 1);
}

}  // namespace
}  // namespace pinehunt
