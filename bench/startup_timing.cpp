// Start-up as a user meets it: from starting a program to its first window
// mapped on the screen, measured from outside through the X server (a window
// manager must run, so that the window is managed as on a desktop). The
// commands take turns, one start each per round, so that a drift of the
// machine falls on all of them alike:
//   startup_timing ROUNDS COMMAND [ARG ...] [-- COMMAND [ARG ...]] ...
// Each start waits for a window of the started process (_NET_WM_PID) in the
// window manager's client list to become viewable, then ends the process and
// waits until its windows are gone. Prints every start, then per command the
// minimum, median and maximum seconds, and against the first command the
// ratios round by round. bench/startup.sh runs it under Xvfb with openbox.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

struct Display {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t clientList = 0, wmPid = 0;

    // The managed windows: all of them, or those of one process only.
    std::vector<xcb_window_t> clients(pid_t pid) const
    {
        std::vector<xcb_window_t> out;
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr);
        if (!r)
            return out;
        const auto* w = static_cast<const xcb_window_t*>(xcb_get_property_value(r));
        const int n = xcb_get_property_value_length(r) / static_cast<int>(sizeof(xcb_window_t));
        for (int i = 0; i < n; ++i) {
            xcb_get_property_reply_t* p =
                xcb_get_property_reply(c, xcb_get_property(c, 0, w[i], wmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            const bool ours =
                p && xcb_get_property_value_length(p) == 4 &&
                *static_cast<const std::uint32_t*>(xcb_get_property_value(p)) == static_cast<std::uint32_t>(pid);
            std::free(p);
            if (ours)
                out.push_back(w[i]);
        }
        std::free(r);
        return out;
    }

    bool viewable(pid_t pid) const
    {
        for (const xcb_window_t w : clients(pid)) {
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
            const bool seen = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(a);
            if (seen)
                return true;
        }
        return false;
    }

    // Waits for an event on the root window (a change of the client list, a
    // frame mapped) or a few milliseconds, whichever comes first.
    void waitBriefly() const
    {
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, 2);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c))
            std::free(e);
    }
};

// One start: seconds to the first viewable window, or a negative value when
// none came within the limit.
double startOnce(const Display& d, const std::vector<char*>& argv, double limit)
{
    pid_t pid = 0;
    const auto t0 = Clock::now();
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return -1;
    }
    double seconds = -1;
    for (;;) {
        if (d.viewable(pid)) {
            seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            break;
        }
        if (std::chrono::duration<double>(Clock::now() - t0).count() > limit || waitpid(pid, nullptr, WNOHANG) == pid)
            break;
        d.waitBriefly();
    }
    kill(pid, SIGTERM);
    const auto t1 = Clock::now();
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::duration<double>(Clock::now() - t1).count() > 5)
            kill(pid, SIGKILL);
        usleep(10000);
    }
    while (!d.clients(pid).empty())
        usleep(10000);
    usleep(300000); // let the server and the window manager settle
    return seconds;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void summary(const char* what, const std::vector<double>& v)
{
    std::printf("%s: min %.3f median %.3f max %.3f (%zu starts)\n", what, *std::min_element(v.begin(), v.end()),
                median(v), *std::max_element(v.begin(), v.end()), v.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_timing ROUNDS COMMAND [ARG ...] [-- COMMAND [ARG ...]] ...\n");
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    std::vector<std::vector<char*>> commands(1);
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            commands.emplace_back();
            continue;
        }
        commands.back().push_back(argv[i]);
    }
    std::erase_if(commands, [](const std::vector<char*>& c) { return c.empty(); });
    for (auto& c : commands)
        c.push_back(nullptr);

    Display d;
    int screenNumber = 0;
    d.c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(d.c)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(d.c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    d.root = it.data->root;
    d.clientList = atom(d.c, "_NET_CLIENT_LIST");
    d.wmPid = atom(d.c, "_NET_WM_PID");
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(d.c, d.root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(d.c);

    std::vector<std::vector<double>> times(commands.size());
    for (int r = 0; r < rounds + 1; ++r)
        for (std::size_t k = 0; k < commands.size(); ++k) {
            const double s = startOnce(d, commands[k], 30);
            if (r == 0)
                continue; // a warm-up start of each: files into the page cache
            std::printf("round %d %s: %.3f s\n", r, commands[k][0], s);
            std::fflush(stdout);
            if (s >= 0)
                times[k].push_back(s);
        }
    for (std::size_t k = 0; k < commands.size(); ++k) {
        if (times[k].empty()) {
            std::printf("%s: no window\n", commands[k][0]);
            continue;
        }
        summary(commands[k][0], times[k]);
        if (k > 0 && times[k].size() == times[0].size()) {
            std::vector<double> ratio;
            for (std::size_t i = 0; i < times[0].size(); ++i)
                ratio.push_back(times[0][i] / times[k][i]);
            const std::string what = std::string(commands[0][0]) + " / " + commands[k][0];
            summary(what.c_str(), ratio);
        }
    }
    xcb_disconnect(d.c);
    return 0;
}
