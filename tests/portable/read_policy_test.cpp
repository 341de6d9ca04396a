// The choice of how a medium is read, from what its device is; built into
// the Linux and the Windows tests.

#include "install/read_policy.h"

#include <gtest/gtest.h>

namespace {
using Order = ReadPolicy::Order;
using Readers = ReadPolicy::Readers;
}  // namespace

TEST(ReadPolicy, OneReaderInDiscOrderOnlyForDiscs) {
    const struct {
        bool optical, rotational;
        ReadPolicy expected;
    } cases[] = {
        {true, false, {Order::Disc, Readers::One}},
        {true, true, {Order::Disc, Readers::One}},
        {false, true, {Order::Disc, Readers::Pool}},
        {false, false, {Order::Listing, Readers::Pool}},
    };
    for (const auto& c : cases) {
        MediumDevice device;
        device.optical = c.optical;
        device.rotational = c.rotational;
        EXPECT_TRUE(ChooseReadPolicy(device) == c.expected)
            << "optical " << c.optical << ", rotational " << c.rotational;
    }
}
