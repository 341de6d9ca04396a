/*
 * Picks reading order and reader count; optical is tested first and outranks rotational.
 */
#include "install/read_policy.h"

ReadPolicy ChooseReadPolicy(const MediumDevice& device) {
    if (device.optical) return {ReadPolicy::Order::Disc, ReadPolicy::Readers::One};
    if (device.rotational) return {ReadPolicy::Order::Disc, ReadPolicy::Readers::Pool};
    return {};
}
