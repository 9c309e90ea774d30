// The helper's UDP receiver on the loopback address, with ports the system chooses.
#include "helper_udp_port.h"
#include "received_blocks.h"
#include "udp_sender.h"
#include "udp_server.h"
#include "udp_socket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using test_support::clear_blocks;
using test_support::collect_block;
using test_support::wait_for_blocks;

namespace {

class UdpServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_blocks();
        server_.SetCallback(collect_block);
        // Another program may take the free port before the server does: try another.
        for (int attempt = 0; attempt < 5 && port_ < 0; attempt++) {
            int port = FreeUdpPort();
            if (port > 0 && server_.Start(port) == 0) port_ = port;
        }
        ASSERT_GT(port_, 0) << "no UDP port could be bound";
    }

    UdpServer server_;
    int port_ = -1;
};

} // namespace

TEST_F(UdpServerTest, DeliversDatagramsUpTo2048BytesWholeAndDropsLongerOnes) {
    std::string full(2048, 'x'), too_long(2049, 'y');
    full[0] = '0';
    full[2047] = '}';
    ASSERT_TRUE(udp_send_loopback(port_, full.data(), (int)full.size()));
    ASSERT_TRUE(udp_send_loopback(port_, too_long.data(), (int)too_long.size()));
    // An empty datagram is nobody's frame either; reception goes on after both.
    ASSERT_TRUE(udp_send_loopback(port_, "", 0));
    ASSERT_TRUE(udp_send_loopback(port_, "05{8012}", 8));
    EXPECT_EQ((std::vector<std::string>{full, "05{8012}"}), wait_for_blocks(2));
    EXPECT_EQ(1, server_.running.load());
    EXPECT_EQ(0x7F000001u, server_.address.host) << "the sender's address";
}

TEST_F(UdpServerTest, StopWakesTheWaitingThreadAndReleasesThePort) {
    ASSERT_TRUE(udp_send_loopback(port_, "01{4012}", 8));
    ASSERT_EQ(1u, wait_for_blocks(1).size());
    // The thread waits for the next datagram now; Stop returns only once it has ended.
    EXPECT_EQ(0, server_.Stop());
    EXPECT_EQ(SYS_NO_HANDLE, server_.thread);
    EXPECT_EQ(nullptr, server_.sock);
    EXPECT_EQ(-1, server_.Stop()) << "a second Stop has nothing to stop";
    // The port is free again, and the server starts afresh on it.
    ASSERT_EQ(0, server_.Start(port_));
    ASSERT_TRUE(udp_send_loopback(port_, "02{8001}", 8));
    EXPECT_EQ((std::vector<std::string>{"01{4012}", "02{8001}"}), wait_for_blocks(2));
}

TEST_F(UdpServerTest, APortHeldElsewhereCannotBeStarted) {
    UdpServer other;
    other.SetCallback(collect_block);
    EXPECT_EQ(-1, other.Start(port_));
    EXPECT_EQ(nullptr, other.sock);
    EXPECT_EQ(-1, other.Stop());
    // The failed start and its stop took nothing from the server that holds the port.
    ASSERT_TRUE(udp_send_loopback(port_, "03{8002}", 8));
    EXPECT_EQ((std::vector<std::string>{"03{8002}"}), wait_for_blocks(1));
}

TEST(UdpServer, StopBeforeAnyStartReleasesNothingOfOthers) {
    // A socket of someone else in this process: on Windows it holds its own start of the sockets
    // library, which a stray cleanup would end.
    udp_socket *held = udp_socket_open(0);
    ASSERT_NE(nullptr, held);
    {
        UdpServer never_started;
        EXPECT_EQ(-1, never_started.Stop());
        EXPECT_EQ(-1, never_started.Stop());
    }
    ASSERT_TRUE(udp_send_loopback(udp_socket_port(held), "still here", 10));
    char buffer[32];
    EXPECT_EQ(10, udp_socket_receive(held, buffer, sizeof buffer, nullptr));
    EXPECT_EQ(0, udp_socket_close(held));
}

TEST(UdpSocket, AWakeEndsTheWaitingReceiveAndEveryLaterOne) {
    udp_socket *s = udp_socket_open(0);
    ASSERT_NE(nullptr, s);
    int result = 0;
    sys_handle receiver = sys_thread_start_joinable(
        [](void *arg) {
            auto *sock = *(udp_socket **)arg;
            char buffer[16];
            return udp_socket_receive(sock, buffer, sizeof buffer, nullptr);
        },
        &s);
    ASSERT_NE(SYS_NO_HANDLE, receiver);
    sys_sleep_ms(50);
    udp_socket_wake(s);
    result = sys_thread_join(receiver);
    EXPECT_EQ(UDP_WOKEN, result);
    char buffer[16];
    EXPECT_EQ(UDP_WOKEN, udp_socket_receive(s, buffer, sizeof buffer, nullptr));
    EXPECT_EQ(0, udp_socket_close(s));
}
