#include "engine/vendors/DirectAdClient.h"

#include <utility>

namespace engine {

TaskQueue& DirectAdClient::MainThreadQueue() {
    static TaskQueue& queue = TaskQueue::Named(kQueueName);
    return queue;
}

void DirectAdClient::Post(std::function<void()> task) {
    MainThreadQueue().Post(std::move(task));
}

}  // namespace engine

namespace engine {

StandInAdNetwork& DirectAdClient::Network() {
    // never destroyed: its thread may still answer during static teardown
    static StandInAdNetwork* network = new StandInAdNetwork(kQueueName);
    return *network;
}

}  // namespace engine
