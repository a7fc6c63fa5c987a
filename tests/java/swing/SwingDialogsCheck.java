import java.awt.Component;
import java.awt.EventQueue;
import java.awt.Toolkit;
import java.awt.event.MouseEvent;
import java.awt.Container;
import java.awt.Point;
import java.awt.Robot;
import java.awt.Window;
import java.awt.event.InputEvent;
import java.awt.event.KeyEvent;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.List;
import java.util.concurrent.Callable;
import javax.swing.AbstractButton;
import javax.swing.JDialog;
import javax.swing.SwingUtilities;

/**
 * Opens each kind of dialog on a (virtual) display, answers it with the
 * mouse and keyboard through java.awt.Robot, as a player would, and checks
 * the answer the game's getter then gives, within 10 seconds each.  The
 * transcript (first argument) must hold the answers.  Exit code 0 when all
 * pass.
 */
public final class SwingDialogsCheck {
    private static Robot robot;
    private static int failures;
    private static int fallbacks;
    private static int repeats;

    public static void main(String[] args) throws Exception {
        Path transcript = Paths.get(args[0]);
        Files.deleteIfExists(transcript);
        OVscript.reset(null, transcript.toString());
        robot = new Robot();
        robot.setAutoDelay(50);

        settle();
        OVforms.showMessage("Hello from the game", 100, 100);
        answer("message", () -> {
            click("OK");
        }, () -> OVforms.getMessageOK(1), 1);

        settle();
        OVforms.showYesNo(new String[] {"Accept the loan?", "Accept Loan", "Reject Loan"}, 100, 100);
        answer("yes/no", () -> {
            click("Reject Loan");
        }, () -> OVforms.getYNResponse(1), 0);

        settle();
        OVforms.showYesNo(new String[] {"Hire?", "", ""}, 100, 100);
        answer("yes/no by Enter", () -> {
            key(KeyEvent.VK_ENTER);   // the default button: yes
        }, () -> OVforms.getYNResponse(1), 1);

        settle();
        OVforms.showABC(new String[] {"Multiple Choice", "Which is safest?", "none", "a firewall", "", "", "", ""},
                        100, 100);
        answer("multiple choice", () -> {
            click("choice-b");
            click("OK");
        }, () -> (int) OVforms.getABCresponse(1), (int) 'b');

        settle();
        OVforms.showCheckList(new String[] {"Select databases", "EntryLog", "VisitorLog", "Badges"}, 3, (char) 1, 100,
                              20);
        answer("check list", () -> {
            check("row-2");
            click("OK");
        }, () -> (int) OVforms.getCheckListResponse(0), 0x100 | 0x5);

        Path question = Files.createTempFile("question", ".xml");
        Files.writeString(question, "<question><type>choice</type><text>Best lock?</text>"
                                    + "<choice>tape</choice><choice correct=\"true\">a card reader</choice></question>");
        settle();
        OVforms.showQuestion(question.toString(), "", "", 100, 100);
        answer("question", () -> {
            click("choice-b");
            click("OK");
        }, () -> OVforms.questionAnswered(1, false), "b");
        expect("question correct", OVforms::peekQuestionCorrect, true);

        Path start = Files.createTempFile("emailStart", ".xml");
        Path finish = Files.createTempFile("emailFinish", ".xml");
        Files.writeString(start, "<emailData></emailData>\n");
        settle();
        OVforms.showEmailClient(start.toString(), finish.toString(), 100, 100);
        answer("data dialog validate", () -> {
            click("Validate certificates");
        }, () -> OVforms.getOstraDialogResponse("EmailClient", 1), -1);
        answer("data dialog OK", () -> {
            click("OK");
        }, () -> OVforms.getOstraDialogResponse("EmailClient", 1), 0);
        check("finish file written", Files.readString(finish).equals("<emailData></emailData>\n"));

        settle();
        OVforms.showFilter(start.toString(), finish.toString(), 100, 100);
        answer("filter cancelled by Escape", () -> {
            key(KeyEvent.VK_ESCAPE);
        }, () -> OVforms.getOstraDialogResponse("AppFilter", 1), 1);

        settle();
        OVforms.showVPNTester("vpnPotentials.xml", "", 100, 100, false);
        answer("VPN tester ready", () -> {
            if (OVforms.vpnTesterGetLAN().isEmpty()) {
                click("vpnTesterGetLAN");
                robot.keyPress(KeyEvent.VK_L);
                robot.keyRelease(KeyEvent.VK_L);
            }
            click("Test");
        }, () -> OVforms.getVPNTesterresponse(1), -1);
        expect("VPN tester LAN", OVforms::vpnTesterGetLAN, "l");
        answer("VPN tester closed", () -> {
            click("Close");
        }, () -> OVforms.getVPNTesterresponse(1), 1);

        settle();
        OVforms.showCertSign("Alice", new String[] {"RootCA", "IssuingCA", null}, new String[3], 100, 100);
        answer("certificate signing", () -> {
            click("Sign");
        }, () -> OVforms.getCertSignresponse(1), 0);

        settle();
        OVforms.showCertVal("Validate", new String[] {"cert one", "cert two", null}, 100, 100);
        answer("certificate explained", () -> {
            click("Explain");
        }, () -> OVforms.getCertValresponse(1), 1);
        answer("certificate validation done", () -> {
            click("Close");
        }, () -> OVforms.getCertValresponse(1), 0);

        // An empty slot first: the first row shown is "Open", not a blank.
        String[] top = new String[20];
        top[0] = "";
        top[1] = "Open";
        top[2] = "Discover";
        int[] counts = new int[20];
        settle();
        OVmenus.showMenu1("Computer", top, counts, 3, new String[400], new int[400], 0, new String[400], 0, 100, 100);
        answer("menu", () -> {
            click("Choose");
        }, OVmenus::getMenuSelection, "Open");

        settle();
        OVcustomClass.customTrigger(new String[] {"Pick a plan", "patch now", "wait"}, 3, 100, 100);
        answer("custom trigger", () -> {
            click("choice-b");
        }, () -> (int) OVcustomClass.getAnswer(), (int) 'b');

        settle();
        OVforms.showAttackLog("dum");
        answer("attack log", () -> {
            click("OK");
        }, () -> OVforms.getMessageOK(1), 1);

        // Closing the game's windows answers a dialog still up as closed.
        settle();
        OVforms.showYesNo(new String[] {"Still there?", "", ""}, 100, 100);
        find("Yes");
        OVforms.exit();
        expect("yes/no closed by exit", () -> OVforms.getYNResponse(1), 0);
        settle();

        List<String> lines = Files.readAllLines(transcript, StandardCharsets.UTF_8);
        for (String needed : new String[] {"OVforms.getYNResponse(1) = 0", "OVforms.getCheckListResponse(0) = char 261",
                                           "OVforms.questionAnswered(1, false) = \"b\"",
                                           "OVmenus.getMenuSelection() = \"Open\""})
            check("transcript holds " + needed, lines.contains(needed));
        System.out.println((failures == 0 ? "all dialogs answered" : failures + " failures") + " ("
                           + fallbacks + " presses through the event queue, " + repeats + " inputs given again)");
        System.exit(failures == 0 ? 0 : 1);
    }

    /** Waits until no dialog shows, so that a click cannot reach the one before. */
    private static void settle() throws Exception {
        long end = System.currentTimeMillis() + 10000;
        while (System.currentTimeMillis() < end) {
            boolean[] showing = {false};
            SwingUtilities.invokeAndWait(() -> {
                for (Window w : Window.getWindows())
                    if (w instanceof JDialog && w.isShowing())
                        showing[0] = true;
            });
            if (!showing[0])
                return;
            Thread.sleep(20);
        }
        check("a dialog stayed up", false);
        OVforms.exit();   // closes it, so that the next case starts clean
        Thread.sleep(500);
    }

    private static void check(String what, boolean ok) {
        if (!ok) {
            failures++;
            System.out.println("FAILED: " + what);
        }
    }

    interface Input {
        void run() throws Exception;
    }

    /**
     * Gives the input, then polls the getter as the game does until it
     * answers the expected value; the input is given again when a loaded
     * display missed it.  10 s at most.
     */
    private static <T> void answer(String what, Input input, Callable<T> getter, T expected) throws Exception {
        shown();
        poll(what, input, getter, expected);
    }

    private static <T> void poll(String what, Input input, Callable<T> getter, T expected) throws Exception {
        long end = System.currentTimeMillis() + 10000;
        T last = null;
        while (System.currentTimeMillis() < end) {
            input.run();
            // At least one look after each input, however long it took.
            long retry = Math.min(end, System.currentTimeMillis() + 2500);
            do {
                last = getter.call();
                if (expected.equals(last))
                    return;
                Thread.sleep(50);
            } while (System.currentTimeMillis() < retry);
            repeats++;
        }
        check(what + ": expected " + expected + ", got " + last, false);
    }

    private static <T> void expect(String what, Callable<T> getter, T expected) throws Exception {
        poll(what, () -> {}, getter, expected);
    }

    /**
     * Waits (10 s at most) until the dialog to answer shows: a loaded
     * display maps a large dialog late, and the time to answer counts from
     * when the player can see it.
     */
    private static void shown() throws Exception {
        long end = System.currentTimeMillis() + 10000;
        while (System.currentTimeMillis() < end) {
            boolean[] showing = {false};
            SwingUtilities.invokeAndWait(() -> {
                for (Window w : Window.getWindows())
                    if (w instanceof JDialog && w.isShowing())
                        showing[0] = true;
            });
            if (showing[0])
                return;
            Thread.sleep(20);
        }
    }

    /** The showing component named (or labelled) so, within 3 s; null when none. */
    private static Component find(String name) throws Exception {
        long end = System.currentTimeMillis() + 3000;
        while (System.currentTimeMillis() < end) {
            Component[] found = {null};
            SwingUtilities.invokeAndWait(() -> {
                for (Window w : Window.getWindows())
                    if (w instanceof JDialog && w.isShowing() && found[0] == null)
                        found[0] = search(w, name);
            });
            if (found[0] != null)
                return found[0];
            Thread.sleep(50);
        }
        return null;
    }

    private static Component search(Container c, String name) {
        for (Component child : c.getComponents()) {
            if (!child.isShowing())
                continue;
            if (name.equals(child.getName()) || (child instanceof AbstractButton
                                                 && name.equals(((AbstractButton) child).getText())))
                return child;
            if (child instanceof Container) {
                Component inner = search((Container) child, name);
                if (inner != null)
                    return inner;
            }
        }
        return null;
    }

    /** Checks the check box (a click unless it is checked already). */
    private static void check(String name) throws Exception {
        Component c = find(name);
        boolean[] selected = {true};
        if (c instanceof AbstractButton)
            SwingUtilities.invokeAndWait(() -> selected[0] = ((AbstractButton) c).isSelected());
        if (!selected[0])
            click(name);
    }

    /**
     * Clicks the component; a button is clicked again until it has fired (a
     * press can reach a window before it takes input), a field until it has
     * the focus.
     */
    private static void click(String name) throws Exception {
        Component c = find(name);
        if (c == null)
            return;   // its window is gone: an earlier input was taken late
        java.util.concurrent.atomic.AtomicBoolean fired = new java.util.concurrent.atomic.AtomicBoolean();
        if (c instanceof AbstractButton)
            SwingUtilities.invokeAndWait(() -> ((AbstractButton) c).addActionListener(e -> fired.set(true)));
        for (int attempt = 0; attempt < 5; attempt++) {
            if (attempt >= 2 && !(c instanceof AbstractButton)) {
                // A field is clicked for the focus the typing after it
                // needs: where the pointer cannot reach it (a window mapped
                // late and still moving), the focus is asked for directly.
                fallbacks++;
                SwingUtilities.invokeAndWait(() -> c.requestFocusInWindow());
                boolean[] focused = {false};
                for (int i = 0; i < 20 && !focused[0]; i++) {
                    SwingUtilities.invokeAndWait(() -> focused[0] = c.isFocusOwner());
                    if (!focused[0])
                        Thread.sleep(50);
                }
                if (focused[0])
                    return;
                continue;
            }
            if (attempt >= 2 && c instanceof AbstractButton) {
                // The virtual display has no window manager and now and then
                // maps a window late: the same press, through the event queue.
                fallbacks++;
                SwingUtilities.invokeAndWait(() -> {
                    EventQueue q = Toolkit.getDefaultToolkit().getSystemEventQueue();
                    long t = System.currentTimeMillis();
                    int x = c.getWidth() / 2, y = c.getHeight() / 2;
                    q.postEvent(new MouseEvent(c, MouseEvent.MOUSE_PRESSED, t, InputEvent.BUTTON1_DOWN_MASK, x, y, 1,
                                               false, MouseEvent.BUTTON1));
                    q.postEvent(new MouseEvent(c, MouseEvent.MOUSE_RELEASED, t, 0, x, y, 1, false, MouseEvent.BUTTON1));
                    q.postEvent(new MouseEvent(c, MouseEvent.MOUSE_CLICKED, t, 0, x, y, 1, false, MouseEvent.BUTTON1));
                });
                for (int i = 0; i < 20 && !fired.get(); i++)
                    Thread.sleep(50);
                if (fired.get())
                    return;
                continue;
            }
            Point[] at = {null};
            SwingUtilities.invokeAndWait(() -> {
                if (c.isShowing()) {
                    Point p = c.getLocationOnScreen();
                    at[0] = new Point(p.x + c.getWidth() / 2, p.y + c.getHeight() / 2);
                }
            });
            if (at[0] == null)
                return;
            robot.mouseMove(at[0].x, at[0].y);
            robot.delay(150);
            // A window mapped late can still move under the pointer: a press
            // there would land on its neighbour (another row of a check
            // list).  Press only over the component itself; else look again.
            boolean[] over = {false};
            SwingUtilities.invokeAndWait(() -> over[0] = c.isShowing() && c.getMousePosition() != null);
            if (!over[0])
                continue;
            robot.mousePress(InputEvent.BUTTON1_DOWN_MASK);
            robot.mouseRelease(InputEvent.BUTTON1_DOWN_MASK);
            robot.waitForIdle();
            if (!(c instanceof AbstractButton))
                return;
            for (int i = 0; i < 20 && !fired.get(); i++)
                Thread.sleep(50);
            if (fired.get())
                return;
        }
        check(c instanceof AbstractButton ? "the button " + name + " never fired"
                                          : "the field " + name + " never took the focus", false);
    }

    /** A key to the newest dialog, once it shows and has the focus. */
    private static void key(int code) throws Exception {
        long end = System.currentTimeMillis() + 10000;
        while (System.currentTimeMillis() < end) {
            boolean[] focused = {false};
            SwingUtilities.invokeAndWait(() -> {
                for (Window w : Window.getWindows())
                    if (w instanceof JDialog && w.isShowing() && w.isFocused())
                        focused[0] = true;
            });
            if (focused[0])
                break;
            Thread.sleep(50);
        }
        robot.keyPress(code);
        robot.keyRelease(code);
        robot.waitForIdle();
    }
}
