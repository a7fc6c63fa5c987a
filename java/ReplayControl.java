import java.awt.FlowLayout;
import javax.swing.JButton;
import javax.swing.JDialog;
import javax.swing.JLabel;
import javax.swing.JPanel;
import javax.swing.JToggleButton;

/**
 * The replay's control window: the replay goes on unless the player holds
 * it with "Hold"; "Step" lets one entry through while held.
 */
public final class ReplayControl {
    private ReplayControl() {}

    private static volatile String file = "";
    private static volatile boolean held;
    private static volatile int steps;

    /** [the replay file]. */
    public static void main(String[] args) {
        OVscript.call("ReplayControl.main", (Object) args);
        if (args != null && args.length > 0 && args[0] != null)
            file = args[0];
    }

    public static void showReplayGUI(int n) {
        OVscript.call("ReplayControl.showReplayGUI", n);
        if (OVscript.scripted())
            return;
        OVwindows.later(() -> {
            JPanel panel = new JPanel(new FlowLayout());
            panel.add(new JLabel("Replaying " + file));
            JToggleButton hold = new JToggleButton("Hold");
            hold.addActionListener(e -> held = hold.isSelected());
            panel.add(hold);
            JButton step = OVwindows.button("Step", e -> steps++);
            panel.add(step);
            JDialog[] self = new JDialog[1];
            self[0] = OVwindows.dialog("Replay", panel, 20, 20);
        });
    }

    /** True to apply the entry. */
    public static boolean checkNextReplay(int index) {
        boolean go;
        if (OVscript.scripted()) {
            go = !"false".equals(OVscript.text("replay", "true"));
        } else if (!held) {
            go = true;
        } else if (steps > 0) {
            steps--;
            go = true;
        } else {
            go = false;
        }
        return OVscript.answer(go, "ReplayControl.checkNextReplay", index);
    }
}
