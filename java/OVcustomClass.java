import java.awt.GridLayout;
import javax.swing.BorderFactory;
import javax.swing.JButton;
import javax.swing.JDialog;
import javax.swing.JLabel;
import javax.swing.JPanel;
import javax.swing.JTextField;

/**
 * The custom trigger dialog (rows of text, answered by a character) and
 * the component dialog of the office (answered by the name of a file of
 * event-log records, "" for none).
 */
public final class OVcustomClass {
    private OVcustomClass() {}

    private static volatile char answer = 'a';
    private static volatile String componentFile = "";
    private static volatile String dataFolder = "";

    /** [help link, game data folder]. */
    public static void main(String[] args) {
        OVscript.call("OVcustomClass.main", (Object) args);
        if (args != null && args.length > 1 && args[1] != null)
            dataFolder = args[1];
    }

    /** The rows (the first is the question, the others the answers a, b, ...). */
    public static void customTrigger(String[] rows, int n, int x, int y) {
        OVscript.call("OVcustomClass.customTrigger", rows, n, x, y);
        if (OVscript.scripted())
            return;
        answer = 0;
        OVwindows.later(() -> {
            JPanel panel = new JPanel(new GridLayout(0, 1, 2, 2));
            panel.setBorder(BorderFactory.createEmptyBorder(6, 6, 6, 6));
            JDialog[] self = new JDialog[1];
            panel.add(new JLabel(rows != null && rows.length > 0 && rows[0] != null ? rows[0] : ""));
            for (int i = 1; rows != null && i < n && i < rows.length; i++) {
                char letter = (char) ('a' + i - 1);
                JButton b = OVwindows.button(letter + ") " + rows[i], e -> {
                    answer = letter;
                    OVwindows.close(self[0]);
                });
                b.setName("choice-" + letter);
                panel.add(b);
            }
            JButton close = OVwindows.button("Close", e -> {
                answer = 'a';
                OVwindows.close(self[0]);
            });
            self[0] = OVwindows.dialog("Ostravelle", panel, x, y, close);
        });
    }

    /** The windows were closed: a dialog still up answers as its Close button does. */
    static void closed() {
        if (answer == 0)
            answer = 'a';
        if (componentFile == null)
            componentFile = "";
    }

    /** 0 while unanswered, else the answer character. */
    public static char getAnswer() {
        char a = OVscript.scripted() ? OVscript.character("custom", 'a') : answer;
        return OVscript.answer(a, "OVcustomClass.getAnswer");
    }

    /** The component's name, the caller's number, the position. */
    public static void doComponent(String component, int value, int x, int y) {
        OVscript.call("OVcustomClass.doComponent", component, value, x, y);
        if (OVscript.scripted()) {
            componentFile = OVscript.text("component", "");
            return;
        }
        componentFile = null;
        OVwindows.later(() -> {
            JTextField file = new JTextField(30);
            file.setName("file");
            JPanel panel = new JPanel(new GridLayout(0, 1, 2, 2));
            panel.add(new JLabel("Event-log records to apply to " + component + " (file name, empty for none):"));
            panel.add(file);
            JDialog[] self = new JDialog[1];
            JButton ok = OVwindows.button("OK", e -> {
                componentFile = file.getText().strip();
                OVwindows.close(self[0]);
            });
            JButton cancel = OVwindows.button("Cancel", e -> {
                componentFile = "";
                OVwindows.close(self[0]);
            });
            self[0] = OVwindows.dialog("Component " + component, panel, x, y, ok, cancel);
        });
    }

    /** null while the dialog stands, else the file name. */
    public static String getComponentFile() {
        return OVscript.answer(componentFile, "OVcustomClass.getComponentFile");
    }
}
