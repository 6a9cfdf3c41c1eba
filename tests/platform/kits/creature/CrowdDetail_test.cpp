/*
 * Checks that an enabled CrowdDetail can be found through navDetailPort and reports the positions
 * of the hunters, living or dead, as its centres, and that disabling it empties the port.
 */
#include "platform/kits/creature/CrowdDetail.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CreatureTestSupport.h"

namespace pinehunt::testing {
namespace {

using ::testing::UnorderedElementsAre;

TEST(CrowdDetail, TheCentresAreWhereTheTargetsStandWhileItIsEnabled) {
    TestDevice device;
    GameObject& a = device.world().Create("hunter a");
    a.transform().setPosition({1, 0, 2});
    a.AddComponent<TestHunter>();
    GameObject& b = device.world().Create("hunter b");
    b.transform().setPosition({-40, 0, 7});
    b.AddComponent<TestHunter>().alive = false;  // a dead hunter still looks on
    CrowdDetail& detail = device.world().Create("forest").AddComponent<CrowdDetail>();
    device.Frame();

    const NavDetailPort* port = navDetailPort.Find();
    ASSERT_EQ(port, &detail);
    std::vector<Vector3> centres;
    port->DetailCentres(centres);
    // The order of the centres is free, but a missing or extra one fails, so leaving out the dead
    // hunter would break this.
    EXPECT_THAT(centres, UnorderedElementsAre(Vector3(1, 0, 2), Vector3(-40, 0, 7)));

    // Disabled: the port is free again.
    detail.setEnabled(false);
    EXPECT_EQ(navDetailPort.Find(), nullptr);
}

}  // namespace
}  // namespace pinehunt::testing
