#pragma once

#include "platform/medium_device.h"

// How a medium's files are read: in which order, and by how many threads.
struct ReadPolicy {
    enum class Order { Listing, Disc };
    enum class Readers { Pool, One };
    Order order = Order::Listing;
    Readers readers = Readers::Pool;

    bool operator==(const ReadPolicy& other) const {
        return order == other.order && readers == other.readers;
    }
};

// A disc gets one reader in its own order: two readers make one head
// seek between them for nearly every read. A spinning disk is read in its
// order by the pool, which keeps its throughput where the files are cached
// already (as on virtual disks, which often call themselves rotational);
// anything else by the pool in listing order.
ReadPolicy ChooseReadPolicy(const MediumDevice& device);
