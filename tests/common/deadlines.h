#pragma once

// How long a test waits for something before it fails, in milliseconds. The
// tests run in parallel on small machines: each deadline is what a busy
// 2-core machine may need, not what an idle one does. A wait ends as soon as
// the thing itself is seen, so a long deadline costs nothing when it passes.
namespace Deadline {

// A widget's state, or any event inside the test's process, to follow its
// cause: a busy machine can stall event processing for seconds.
inline constexpr int UiState = 15000;

// A window to be shown, exposed or activated: the window system and its
// manager answer late under load.
inline constexpr int Window = 20000;

// A script run in a page to answer: the page's renderer is another process.
inline constexpr int Script = 20000;

// A page to load and settle: the engine starts renderer processes, and
// several tests' engines share the cores.
inline constexpr int PageLoad = 30000;

// A download to start, stream and end through the engine.
inline constexpr int Download = 45000;

// A child process or local server to start, answer or end.
inline constexpr int Process = 30000;

} // namespace Deadline
