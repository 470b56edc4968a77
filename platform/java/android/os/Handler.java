package android.os;

import java.util.List;
import java.util.PriorityQueue;
import java.util.concurrent.CopyOnWriteArrayList;

/**
 * Stand-in for the platform's Handler in the test JVM: one thread of its own with a queue of
 * messages ordered by due time, then by arrival. The clock can be switched to a manual one so
 * that tests run long delays without waiting.
 */
public class Handler {
    private static final ThreadLocal<Handler> CURRENT = new ThreadLocal<>();
    private static final List<Handler> ALL = new CopyOnWriteArrayList<>();
    private static final Object CLOCK_LOCK = new Object();
    private static volatile boolean manualClock;
    private static volatile long manualNow;

    private static final class Message implements Comparable<Message> {
        final long due;
        final long seq;
        final Runnable action;

        Message(long due, long seq, Runnable action) {
            this.due = due;
            this.seq = seq;
            this.action = action;
        }

        @Override
        public int compareTo(Message o) {
            if (due != o.due) return Long.compare(due, o.due);
            return Long.compare(seq, o.seq);
        }
    }

    private final PriorityQueue<Message> queue = new PriorityQueue<>();
    private final Thread thread;
    private long nextSeq;
    private boolean quit;
    private boolean dispatching;

    public Handler(String name) {
        thread = new Thread(this::loop, name);
        thread.setDaemon(true);
        ALL.add(this);
        thread.start();
    }

    /** Milliseconds on the handlers' clock. */
    public static long now() {
        return manualClock ? manualNow : System.nanoTime() / 1_000_000L;
    }

    public static void useManualClock(long start) {
        synchronized (CLOCK_LOCK) {
            manualNow = start;
            manualClock = true;
        }
        wakeAll();
    }

    public static void useSystemClock() {
        manualClock = false;
        wakeAll();
    }

    public static void advanceClock(long ms) {
        synchronized (CLOCK_LOCK) {
            manualNow += ms;
        }
        wakeAll();
    }

    /** The handler whose thread is calling, or null. */
    public static Handler myHandler() {
        return CURRENT.get();
    }

    public boolean postDelayed(Runnable action, long delayMillis) {
        long due = now() + Math.max(0L, delayMillis);
        synchronized (this) {
            if (quit) return false;
            queue.add(new Message(due, nextSeq++, action));
            notifyAll();
        }
        return true;
    }

    /** Ends the thread; messages still queued are dropped. */
    public void quit() {
        synchronized (this) {
            quit = true;
            queue.clear();
            notifyAll();
        }
        ALL.remove(this);
    }

    public synchronized int pendingCount() {
        return queue.size();
    }

    public boolean isCurrentThread() {
        return Thread.currentThread() == thread;
    }

    /** Waits until nothing is due and nothing runs; false on time-out. */
    public synchronized boolean awaitIdle(long timeoutMillis) throws InterruptedException {
        long end = System.nanoTime() / 1_000_000L + timeoutMillis;
        while (!quit && (dispatching || (!queue.isEmpty() && queue.peek().due <= now()))) {
            long left = end - System.nanoTime() / 1_000_000L;
            if (left <= 0) return false;
            wait(Math.min(left, 10L));
        }
        return true;
    }

    /** Waits until the thread has ended; false on time-out. */
    public boolean awaitEnd(long timeoutMillis) throws InterruptedException {
        thread.join(timeoutMillis);
        return !thread.isAlive();
    }

    private static void wakeAll() {
        for (Handler h : ALL) {
            synchronized (h) {
                h.notifyAll();
            }
        }
    }

    private void loop() {
        CURRENT.set(this);
        for (;;) {
            Message m;
            synchronized (this) {
                for (;;) {
                    if (quit) return;
                    m = queue.peek();
                    if (m == null) {
                        waitQuietly(0L);
                        continue;
                    }
                    long wait = m.due - now();
                    if (wait <= 0) break;
                    waitQuietly(manualClock ? Math.min(wait, 10L) : wait);
                }
                queue.poll();
                dispatching = true;
            }
            try {
                m.action.run();
            } finally {
                synchronized (this) {
                    dispatching = false;
                    notifyAll();
                }
            }
        }
    }

    private void waitQuietly(long ms) {
        try {
            wait(ms);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
