// The close box with the serial port open and the UDP receiver running, while both roads deliver: the
// reader threads are stopped and waited for before the dialog goes, so no callback reaches a dialog that
// is being destroyed (AddressSanitizer and ThreadSanitizer runs watch for that), and the program still
// ends with status 0.
#include "app.h"
#include "dialog.h"
#include "helper_udp_port.h"
#include "udp_sender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <wx/init.h>
#include <wx/utils.h>

namespace {

std::atomic<int> serialBlocks{0}, udpBlocks{0};
bool opened = false, started = false;

// What the frame callbacks do on their reader threads: reach the dialog through DialogInstance.
void TouchDialog() {
    if (keltoDialog *d = DialogInstance) (void)d->ticksSinceFrame;
}
int OnSerialBlock(const char *, int) {
    TouchDialog();
    serialBlocks++;
    return 0;
}
int OnUdpBlock(const char *, int) {
    TouchDialog();
    udpBlocks++;
    return 0;
}

class CloseWhileReadingApp : public keltoApp {
  public:
    CloseWhileReadingApp(std::string port, int udpPort) : port_(std::move(port)), udpPort_(udpPort) {}
    bool OnInit() override {
        CallAfter([this] {
            keltoDialog *d = DialogInstance;
            d->serial.SetCallback(OnSerialBlock);
            opened = d->serial.Open(port_.c_str(), 115200) == 1;
            d->udpServer.SetCallback(OnUdpBlock);
            started = d->udpServer.Start(udpPort_) == 0;
            for (int i = 0; i < 400 && (serialBlocks < 5 || udpBlocks < 5); ++i)
                wxMilliSleep(5);
            d->Close(); // what the toolkit does for a click on the close box
        });
        return keltoApp::OnInit();
    }

  private:
    std::string port_;
    int udpPort_;
};

TEST(HelperClose, CloseBoxStopsTheReaderThreadsFirst) {
    int board = -1, port = -1;
    char portName[256] = {};
    ASSERT_EQ(openpty(&board, &port, portName, nullptr, nullptr), 0);
    // Once the port is closed nobody reads: the board must not block on a full line.
    fcntl(board, F_SETFL, fcntl(board, F_GETFL) | O_NONBLOCK);
    const int udpPort = FreeUdpPort();
    ASSERT_GT(udpPort, 0);

    // A board and a network source that never stop sending.
    std::atomic<bool> stop{false};
    std::thread boardThread([&] {
        const char frame[] = "{8012}{4012}";
        while (!stop)
            if (write(board, frame, sizeof frame - 1) < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::thread networkThread([&] {
        const char frame[] = "{00812}";
        while (!stop) {
            udp_send_loopback(udpPort, frame, sizeof frame - 1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    wxApp::SetInstance(new CloseWhileReadingApp(portName, udpPort));
    int argc = 1;
    char name[] = "TarvikConfigHelper";
    char *argv[] = {name, nullptr};
    const int status = wxEntry(argc, argv);

    stop = true;
    boardThread.join();
    networkThread.join();
    close(board);
    close(port);

    EXPECT_TRUE(opened) << portName;
    EXPECT_TRUE(started) << udpPort;
    EXPECT_GT(serialBlocks.load(), 0);
    EXPECT_GT(udpBlocks.load(), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(DialogInstance, nullptr);
}

} // namespace
