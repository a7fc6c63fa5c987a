import java.awt.BorderLayout;
import java.awt.GridLayout;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import javax.swing.BorderFactory;
import javax.swing.ButtonGroup;
import javax.swing.JButton;
import javax.swing.JCheckBox;
import javax.swing.JDialog;
import javax.swing.JLabel;
import javax.swing.JList;
import javax.swing.JPanel;
import javax.swing.JRadioButton;
import javax.swing.JScrollPane;
import javax.swing.JTextArea;
import javax.swing.JTextField;
import javax.swing.ListSelectionModel;

/**
 * The game's dialogs: messages and viewers, yes/no, multiple choice, check
 * lists, question files, the data dialogs (e-mail, SSL, VPN, filter,
 * discovery, IDS), the VPN tester and the certificate dialogs.  Every show
 * returns at once; the game polls the getters.  See OVscript for the
 * script mode and the transcript.
 */
public final class OVforms {
    private OVforms() {}

    static final int PENDING = -2;

    private static volatile String helpLink = "";
    private static volatile String dataFolder = "";
    private static volatile String certStart = "";
    private static volatile String certFinish = "";

    // What the open dialogs answer (Swing), or what the script mode needs.
    private static volatile int messageOK = 1;
    private static volatile JDialog messageWindow;
    private static volatile int ynResponse = 1;
    private static volatile JDialog ynWindow;
    private static volatile char abcResponse = 'a';
    private static volatile JDialog abcWindow;
    private static volatile char checkResponse = (char) 0x100;
    private static volatile char checkStart;
    private static volatile String questionAnswer = "a";
    private static volatile String questionType = "choice";
    private static volatile boolean questionCorrect = true;
    private static final Map<String, Integer> dialogResponses = new ConcurrentHashMap<>();
    private static final Map<String, JDialog> dialogWindows = new ConcurrentHashMap<>();
    private static volatile int vpnTesterResponse = 1;
    private static final Map<String, JTextField> vpnTesterFields = new ConcurrentHashMap<>();
    private static volatile JTextArea vpnTesterVerdict;
    private static volatile int certSignResponse = -1;
    private static volatile int certValResponse = 0;
    private static volatile JTextArea certValText;
    private static final StringBuilder attackLog = new StringBuilder();
    private static final Map<Integer, StringBuilder> idsLogs = new ConcurrentHashMap<>();

    static final String[] VPN_TESTER_GETTERS = {"vpnTesterGetLAN", "vpnTesterGetHost", "vpnTesterGetVPNGatway",
                                                "vpnTesterGetVPNClient", "vpnTesterGetRemoteLAN",
                                                "vpnTesterGetRemoteHost"};
    private static final String[] VPN_TESTER_LABELS = {"LAN", "Host", "VPN gateway", "VPN client", "Remote LAN",
                                                       "Remote host"};

    private static boolean script() {
        return OVscript.scripted();
    }

    // ---- start and end ----

    /** [helpLink, ".", dataFolder, vpnPotentials, certStart, certFinish, allCerts]; returns at once. */
    public static void main(String[] args) {
        OVscript.call("OVforms.main", (Object) args);
        if (args != null && args.length > 0 && args[0] != null)
            helpLink = args[0];
        if (args != null && args.length > 2 && args[2] != null)
            dataFolder = args[2];
        if (args != null && args.length > 5 && args[4] != null && args[5] != null) {
            certStart = args[4];
            certFinish = args[5];
        }
    }

    /**
     * Closes every window; never ends the process.  A dialog still waited
     * for answers as closed: OK for a message, no, cancel.
     */
    public static void exit() {
        OVscript.call("OVforms.exit");
        if (script())
            return;
        OVwindows.closeAll();
        messageOK = 1;
        ynResponse = 0;
        if (abcResponse == 0)
            abcResponse = 'a';
        if (checkResponse == 255)
            checkResponse = (char) (0x100 | (checkStart & 0xff));
        if (questionAnswer == null)
            questionAnswer = "a";
        dialogResponses.replaceAll((name, answer) -> 1);
        vpnTesterResponse = 1;
        certSignResponse = -1;
        certValResponse = 0;
        OVmenus.closed();
        OVcustomClass.closed();
    }

    public static void setHelpLink(String link) {
        OVscript.call("OVforms.setHelpLink", link);
        helpLink = link == null ? "" : link;
    }

    static String helpLink() {
        return helpLink;
    }

    // ---- messages and viewers ----

    private static void showText(String title, String text, int x, int y) {
        messageOK = 0;
        OVwindows.later(() -> {
            JDialog[] self = new JDialog[1];
            JButton ok = OVwindows.button("OK", e -> {
                messageOK = 1;
                OVwindows.close(self[0]);
            });
            self[0] = OVwindows.dialog(title, OVwindows.text(text, 8, 40), x, y, ok);
            messageWindow = self[0];
        });
    }

    public static void showMessage(String text, int x, int y) {
        OVscript.call("OVforms.showMessage", text, x, y);
        if (!script())
            showText("Ostravelle", text, x, y);
    }

    /** 0 while the message stands, non-zero once acknowledged. */
    public static int getMessageOK(int hasFocus) {
        int answer = script() ? OVscript.number("message", 1) : messageOK;
        return OVscript.answer(answer, "OVforms.getMessageOK", hasFocus);
    }

    public static void hideMessage() {
        OVscript.call("OVforms.hideMessage");
        if (!script()) {
            OVwindows.close(messageWindow);
            messageOK = 1;
        }
    }

    public static void showAttackLog(String text) {
        OVscript.call("OVforms.showAttackLog", text);
        if (!script()) {
            String shown;
            synchronized (attackLog) {
                shown = (text == null || text.equals("dum") ? "" : text + "\n") + attackLog;
            }
            showText("Attack log", shown.isEmpty() ? "No attacks have been logged." : shown, 20, 150);
        }
    }

    public static void addAttackLogEntry(String text) {
        OVscript.call("OVforms.addAttackLogEntry", text);
        if (script())
            OVscript.appendAttackLog(text);
        synchronized (attackLog) {
            attackLog.append(text).append('\n');
        }
    }

    public static void clearAttackLog(String text) {
        OVscript.call("OVforms.clearAttackLog", text);
        synchronized (attackLog) {
            attackLog.setLength(0);
        }
    }

    public static void addIDSLogEntry(String text, int networkId) {
        OVscript.call("OVforms.addIDSLogEntry", text, networkId);
        StringBuilder log = idsLogs.computeIfAbsent(networkId, k -> new StringBuilder());
        synchronized (log) {
            log.append(text).append('\n');
        }
    }

    public static void showAssetContent(String path, int x, int y) {
        OVscript.call("OVforms.showAssetContent", path, x, y);
        if (!script())
            showText("Asset content", OVscript.readFile(path), x, y);
    }

    public static void showOstraChark(String path, int x, int y) {
        OVscript.call("OVforms.showOstraChark", path, x, y);
        if (!script())
            showText("Packet log", OVscript.readFile(path), x, y);
    }

    /** [the two content table paths, the question]: non-empty when the inference holds. */
    public static String getAssetInference(String[] texts) {
        String answer = script() ? OVscript.text("inference", "") : "";
        return OVscript.answer(answer, "OVforms.getAssetInference", (Object) texts);
    }

    public static void packetXform(String a, String b, String c) {
        OVscript.call("OVforms.packetXform", a, b, c);
    }

    // ---- yes/no ----

    /** [question, yes label, no label]. */
    public static void showYesNo(String[] texts, int x, int y) {
        OVscript.call("OVforms.showYesNo", texts, x, y);
        if (script())
            return;
        ynResponse = 2;
        String question = texts != null && texts.length > 0 && texts[0] != null ? texts[0] : "";
        String yes = texts != null && texts.length > 1 && texts[1] != null && !texts[1].isEmpty() ? texts[1] : "Yes";
        String no = texts != null && texts.length > 2 && texts[2] != null && !texts[2].isEmpty() ? texts[2] : "No";
        OVwindows.later(() -> {
            JDialog[] self = new JDialog[1];
            JButton yesButton = OVwindows.button(yes, e -> {
                ynResponse = 1;
                OVwindows.close(self[0]);
            });
            JButton noButton = OVwindows.button(no, e -> {
                ynResponse = 0;
                OVwindows.close(self[0]);
            });
            self[0] = OVwindows.dialog("Question", OVwindows.text(question, 4, 40), x, y, yesButton, noButton);
            ynWindow = self[0];
        });
    }

    /** Above 1 while unanswered, 1 yes, 0 no. */
    public static int getYNResponse(int hasFocus) {
        int answer = script() ? OVscript.number("yesno", 1) : ynResponse;
        return OVscript.answer(answer, "OVforms.getYNResponse", hasFocus);
    }

    public static void disposeYN() {
        OVscript.call("OVforms.disposeYN");
        if (!script())
            OVwindows.close(ynWindow);
    }

    // ---- multiple choice ----

    /** [dialog name, question, answers a to f]. */
    public static void showABC(String[] rows, int x, int y) {
        OVscript.call("OVforms.showABC", rows, x, y);
        if (script())
            return;
        abcResponse = 0;
        OVwindows.later(() -> {
            String name = rows != null && rows.length > 0 && rows[0] != null ? rows[0] : "Multiple Choice";
            JPanel panel = new JPanel(new GridLayout(0, 1));
            panel.setBorder(BorderFactory.createEmptyBorder(6, 6, 6, 6));
            panel.add(new JLabel(rows != null && rows.length > 1 && rows[1] != null ? rows[1] : ""));
            ButtonGroup group = new ButtonGroup();
            char[] chosen = {0};
            for (int i = 2; rows != null && i < rows.length; i++) {
                if (rows[i] == null || rows[i].isEmpty())
                    continue;
                char letter = (char) ('a' + i - 2);
                JRadioButton r = new JRadioButton(letter + ") " + rows[i]);
                r.setName("choice-" + letter);
                r.addActionListener(e -> chosen[0] = letter);
                group.add(r);
                panel.add(r);
            }
            JDialog[] self = new JDialog[1];
            JButton ok = OVwindows.button("OK", e -> {
                if (chosen[0] != 0) {
                    abcResponse = chosen[0];
                    OVwindows.close(self[0]);
                }
            });
            self[0] = OVwindows.dialog(name, panel, x, y, ok);
            abcWindow = self[0];
        });
    }

    /** 0 while unanswered, else the chosen letter. */
    public static char getABCresponse(int hasFocus) {
        char answer = script() ? OVscript.character("abc", 'a') : abcResponse;
        return OVscript.answer(answer, "OVforms.getABCresponse", hasFocus);
    }

    public static void disposeABC() {
        OVscript.call("OVforms.disposeABC");
        if (!script())
            OVwindows.close(abcWindow);
    }

    // ---- check list ----

    /** [heading, n items], n, the rows checked at start (bit i row i), x, y. */
    public static void showCheckList(String[] rows, int n, char mode, int x, int y) {
        OVscript.call("OVforms.showCheckList", rows, n, (int) mode, x, y);
        checkStart = mode;
        if (script())
            return;
        checkResponse = 255;
        OVwindows.later(() -> {
            JPanel panel = new JPanel(new GridLayout(0, 1));
            panel.setBorder(BorderFactory.createEmptyBorder(6, 6, 6, 6));
            panel.add(new JLabel(rows != null && rows.length > 0 && rows[0] != null ? rows[0] : ""));
            JCheckBox[] boxes = new JCheckBox[Math.max(0, n)];
            for (int i = 0; i < boxes.length; i++) {
                String item = rows != null && i + 1 < rows.length && rows[i + 1] != null ? rows[i + 1] : "";
                boxes[i] = new JCheckBox(item, i < 16 && (mode & (1 << i)) != 0);
                boxes[i].setName("row-" + i);
                panel.add(boxes[i]);
            }
            JDialog[] self = new JDialog[1];
            JButton ok = OVwindows.button("OK", e -> {
                int mask = 0;
                for (int i = 0; i < boxes.length && i < 8; i++)
                    if (boxes[i].isSelected())
                        mask |= 1 << i;
                // Bit 8 marks an answer, so that eight rows checked (255) is not "unanswered".
                checkResponse = (char) (0x100 | mask);
                OVwindows.close(self[0]);
            });
            self[0] = OVwindows.dialog("Select", new JScrollPane(panel), x, y, ok);
        });
    }

    /** 255 while unanswered, else 0x100 | the rows checked. */
    public static char getCheckListResponse(int hasFocus) {
        char answer;
        if (script()) {
            int v = OVscript.number("checklist", checkStart & 0xff);
            answer = v == 255 ? (char) 255 : (char) (0x100 | (v & 0xff));
        } else {
            answer = checkResponse;
        }
        return OVscript.answer(answer, "OVforms.getCheckListResponse", hasFocus);
    }

    // ---- question files ----

    /** The question file, a second text, the answer a replay recorded ("" none). */
    public static void showQuestion(String file, String text2, String recorded, int x, int y) {
        OVscript.call("OVforms.showQuestion", file, text2, recorded, x, y);
        OVquestion q = OVquestion.read(file);
        questionType = q.type;
        if (script())
            return;
        questionAnswer = null;
        questionCorrect = false;
        OVwindows.later(() -> {
            JPanel panel = new JPanel(new GridLayout(0, 1));
            panel.setBorder(BorderFactory.createEmptyBorder(6, 6, 6, 6));
            panel.add(new JLabel(q.text.isEmpty() ? (text2 == null ? "" : text2) : q.text));
            ButtonGroup group = new ButtonGroup();
            int[] chosen = {-1};
            for (int i = 0; i < q.choices.size(); i++) {
                int index = i;
                JRadioButton r = new JRadioButton((char) ('a' + i) + ") " + q.choices.get(i));
                r.setName("choice-" + (char) ('a' + i));
                r.setSelected(recorded != null && recorded.equals(String.valueOf((char) ('a' + i))));
                if (r.isSelected())
                    chosen[0] = i;
                r.addActionListener(e -> chosen[0] = index);
                group.add(r);
                panel.add(r);
            }
            JDialog[] self = new JDialog[1];
            JButton ok = OVwindows.button("OK", e -> {
                if (chosen[0] >= 0 || q.choices.isEmpty()) {
                    int c = Math.max(chosen[0], 0);
                    questionCorrect = c < q.correct.size() && q.correct.get(c);
                    questionAnswer = String.valueOf((char) ('a' + c));
                    OVwindows.close(self[0]);
                }
            });
            self[0] = OVwindows.dialog("Question", panel, x, y, ok);
        });
    }

    public static String getQuestionType() {
        String answer = script() ? OVscript.text("qtype", questionType) : questionType;
        return OVscript.answer(answer, "OVforms.getQuestionType");
    }

    /** null while unanswered, else the answer (its last character counts). */
    public static String questionAnswered(int hasFocus, boolean noSpeakingUser) {
        String answer = script() ? OVscript.text("question", "a") : questionAnswer;
        return OVscript.answer(answer, "OVforms.questionAnswered", hasFocus, noSpeakingUser);
    }

    /** null nothing, "None" keep waiting, other text a reply for a user to speak. */
    public static String questionResponse() {
        String answer = script() ? OVscript.text("reply", null) : null;
        return OVscript.answer(answer, "OVforms.questionResponse");
    }

    public static boolean peekQuestionCorrect() {
        boolean answer = script() ? !"false".equals(OVscript.text("correct", "true")) : questionCorrect;
        return OVscript.answer(answer, "OVforms.peekQuestionCorrect");
    }

    // ---- data dialogs ----

    private static void showDataDialog(String name, String title, String start, String finish, int x, int y,
                                       boolean certificates, boolean tester) {
        if (script()) {
            // A scripted finish file stands for the player's edits; without
            // one the dialog answers with its start file unchanged.
            String scripted = OVscript.text("finish:" + name, null);
            OVscript.echo(scripted != null ? scripted : start, finish);
            if (certificates) {
                String certs = OVscript.text("certs:" + name, null);
                OVscript.echo(certs != null ? certs : certStart, certFinish);
            }
            return;
        }
        dialogResponses.put(name, PENDING);
        OVwindows.later(() -> {
            JTextArea area = new JTextArea(OVscript.readFile(start), 16, 60);
            area.setName("data");
            area.setEditable(finish != null);
            JDialog[] self = new JDialog[1];
            java.util.List<JButton> buttons = new java.util.ArrayList<>();
            buttons.add(OVwindows.button("OK", e -> {
                if (finish != null)
                    OVscript.writeFile(finish, area.getText());
                if (certificates)
                    OVscript.echo(certStart, certFinish);
                dialogResponses.put(name, 0);
                OVwindows.close(self[0]);
                dialogWindows.remove(name);
            }));
            if (certificates)
                buttons.add(OVwindows.button("Validate certificates", e -> {
                    if (finish != null)
                        OVscript.writeFile(finish, area.getText());
                    OVscript.echo(certStart, certFinish);
                    dialogResponses.put(name, -1);
                }));
            if (tester)
                buttons.add(OVwindows.button("VPN tester", e -> {
                    if (finish != null)
                        OVscript.writeFile(finish, area.getText());
                    OVscript.echo(certStart, certFinish);
                    dialogResponses.put(name, -3);
                }));
            buttons.add(OVwindows.button("Cancel", e -> {
                dialogResponses.put(name, 1);
                OVwindows.close(self[0]);
                dialogWindows.remove(name);
            }));
            self[0] = OVwindows.dialog(title, new JScrollPane(area), x, y, buttons.toArray(new JButton[0]));
            dialogWindows.put(name, self[0]);
        });
    }

    public static void showEmailClient(String start, String finish, int x, int y) {
        OVscript.call("OVforms.showEmailClient", start, finish, x, y);
        showDataDialog("EmailClient", "E-mail client", start, finish, x, y, true, false);
    }

    public static void showSSLClient(String start, String finish, int x, int y) {
        OVscript.call("OVforms.showSSLClient", start, finish, x, y);
        showDataDialog("SSLClient", "SSL client", start, finish, x, y, true, false);
    }

    public static void showSSLServer(String start, String finish, int x, int y) {
        OVscript.call("OVforms.showSSLServer", start, finish, x, y);
        showDataDialog("SSLServer", "SSL server", start, finish, x, y, true, false);
    }

    public static void showVPNConfigure(String start, String finish, int x, int y) {
        OVscript.call("OVforms.showVPNConfigure", start, finish, x, y);
        showDataDialog("VPNClient", "VPN gateway", start, finish, x, y, true, true);
    }

    public static void showVPNClient(String start, String finish, int x, int y) {
        OVscript.call("OVforms.showVPNClient", start, finish, x, y);
        showDataDialog("VPNClient", "VPN client", start, finish, x, y, true, true);
    }

    public static void showFilter(String start, String finish, int x, int y) {
        OVscript.call("OVforms.showFilter", start, finish, x, y);
        showDataDialog("AppFilter", "Application filter", start, finish, x, y, false, false);
    }

    public static void showDiscover(String start, int x, int y) {
        OVscript.call("OVforms.showDiscover", start, x, y);
        showDataDialog("Discover", "Network discovery", start, null, x, y, false, false);
    }

    /** [discovery start path, IDS start path, text], x, y, the IDS's network id. */
    public static void showIDS(String[] texts, int x, int y, int networkId) {
        OVscript.call("OVforms.showIDS", texts, x, y, networkId);
        if (script())
            return;
        StringBuilder log = idsLogs.computeIfAbsent(networkId, k -> new StringBuilder());
        String entries;
        synchronized (log) {
            entries = log.toString();
        }
        String start = texts != null && texts.length > 1 ? texts[1] : null;
        String shown = (texts != null && texts.length > 2 && texts[2] != null ? texts[2] + "\n" : "")
                       + OVscript.readFile(start) + entries;
        dialogResponses.put("IDSdialog", PENDING);
        OVwindows.later(() -> {
            JDialog[] self = new JDialog[1];
            JButton ok = OVwindows.button("OK", e -> {
                dialogResponses.put("IDSdialog", 0);
                OVwindows.close(self[0]);
            });
            self[0] = OVwindows.dialog("Intrusion detection", OVwindows.text(shown, 16, 60), x, y, ok);
        });
    }

    /** -2 while the dialog stands; 1 cancelled; 0 OK; -1 validate certificates; -3 VPN tester. */
    public static int getOstraDialogResponse(String name, int hasFocus) {
        int answer;
        if (script()) {
            String v = OVscript.take("dialog:" + name);
            if (v == null)
                v = OVscript.take("dialog");
            answer = 0;
            if (v != null) {
                try {
                    answer = Integer.decode(v);
                } catch (NumberFormatException e) {
                    answer = 0;
                }
            }
        } else {
            Integer v = dialogResponses.get(name);
            answer = v == null ? 1 : v;
            if (answer == -1 || answer == -3)
                dialogResponses.put(name, PENDING);   // the dialog stays up: the game polls again
        }
        return OVscript.answer(answer, "OVforms.getOstraDialogResponse", name, hasFocus);
    }

    public static void disableOstraDialog() {
        OVscript.call("OVforms.disableOstraDialog");
        if (!script())
            OVwindows.later(() -> dialogWindows.values().forEach(d -> d.setEnabled(false)));
    }

    public static void enableOstraDialog() {
        OVscript.call("OVforms.enableOstraDialog");
        if (!script())
            OVwindows.later(() -> dialogWindows.values().forEach(d -> d.setEnabled(true)));
    }

    // ---- VPN tester ----

    public static void showVPNTester(String potentials, String protectedNetwork, int x, int y, boolean isComponent) {
        OVscript.call("OVforms.showVPNTester", potentials, protectedNetwork, x, y, isComponent);
        if (script())
            return;
        vpnTesterResponse = PENDING;
        OVwindows.later(() -> {
            JPanel fields = new JPanel(new GridLayout(0, 2, 4, 4));
            for (int i = 0; i < VPN_TESTER_GETTERS.length; i++) {
                JTextField f = new JTextField(i == 3 && protectedNetwork != null ? protectedNetwork : "", 20);
                f.setName(VPN_TESTER_GETTERS[i]);
                vpnTesterFields.put(VPN_TESTER_GETTERS[i], f);
                fields.add(new JLabel(VPN_TESTER_LABELS[i]));
                fields.add(f);
            }
            JTextArea verdict = new JTextArea(4, 40);
            verdict.setEditable(false);
            vpnTesterVerdict = verdict;
            JPanel panel = new JPanel(new BorderLayout(4, 4));
            panel.add(fields, BorderLayout.NORTH);
            panel.add(new JScrollPane(verdict), BorderLayout.CENTER);
            panel.add(new JLabel("Choices: " + potentials), BorderLayout.SOUTH);
            JDialog[] self = new JDialog[1];
            JButton test = OVwindows.button("Test", e -> vpnTesterResponse = -1);
            JButton close = OVwindows.button("Close", e -> {
                vpnTesterResponse = 1;
                OVwindows.close(self[0]);
            });
            self[0] = OVwindows.dialog("VPN tester", panel, x, y, test, close);
        });
    }

    /** -2 pending; -1 selections ready (the game reads them and sets the verdict); other: closed. */
    public static int getVPNTesterresponse(int hasFocus) {
        int answer;
        if (script()) {
            answer = OVscript.number("vpntester", 1);
        } else {
            answer = vpnTesterResponse;
            if (answer == -1)
                vpnTesterResponse = PENDING;
        }
        return OVscript.answer(answer, "OVforms.getVPNTesterresponse", hasFocus);
    }

    private static String testerField(String getter) {
        if (script())
            return OVscript.text(getter, "");
        JTextField f = vpnTesterFields.get(getter);
        return f == null ? "" : f.getText();
    }

    public static String vpnTesterGetLAN() {
        return OVscript.answer(testerField("vpnTesterGetLAN"), "OVforms.vpnTesterGetLAN");
    }

    public static String vpnTesterGetHost() {
        return OVscript.answer(testerField("vpnTesterGetHost"), "OVforms.vpnTesterGetHost");
    }

    public static String vpnTesterGetVPNGatway() {
        return OVscript.answer(testerField("vpnTesterGetVPNGatway"), "OVforms.vpnTesterGetVPNGatway");
    }

    public static String vpnTesterGetVPNClient() {
        return OVscript.answer(testerField("vpnTesterGetVPNClient"), "OVforms.vpnTesterGetVPNClient");
    }

    public static String vpnTesterGetRemoteLAN() {
        return OVscript.answer(testerField("vpnTesterGetRemoteLAN"), "OVforms.vpnTesterGetRemoteLAN");
    }

    public static String vpnTesterGetRemoteHost() {
        return OVscript.answer(testerField("vpnTesterGetRemoteHost"), "OVforms.vpnTesterGetRemoteHost");
    }

    public static void vpnTesterSetText(String text) {
        OVscript.call("OVforms.vpnTesterSetText", text);
        JTextArea verdict = vpnTesterVerdict;
        if (!script() && verdict != null)
            OVwindows.later(() -> verdict.setText(text));
    }

    // ---- certificates ----

    private static JList<String> listOf(String[] rows) {
        java.util.List<String> items = new java.util.ArrayList<>();
        for (int i = 0; rows != null && i < rows.length && rows[i] != null; i++)
            items.add(rows[i]);
        JList<String> list = new JList<>(items.toArray(new String[0]));
        list.setSelectionMode(ListSelectionModel.SINGLE_SELECTION);
        if (!items.isEmpty())
            list.setSelectedIndex(0);
        return list;
    }

    /** The signer, all CAs, the CAs that already hold the signer. */
    public static void showCertSign(String signer, String[] all, String[] holding, int x, int y) {
        OVscript.call("OVforms.showCertSign", signer, all, holding, x, y);
        if (script())
            return;
        certSignResponse = PENDING;
        OVwindows.later(() -> {
            JList<String> list = listOf(all);
            list.setName("cas");
            JPanel panel = new JPanel(new BorderLayout(4, 4));
            panel.add(new JLabel("Certificate authority to sign " + signer + ":"), BorderLayout.NORTH);
            panel.add(new JScrollPane(list), BorderLayout.CENTER);
            JDialog[] self = new JDialog[1];
            JButton sign = OVwindows.button("Sign", e -> {
                if (list.getSelectedIndex() >= 0) {
                    certSignResponse = list.getSelectedIndex();
                    OVwindows.close(self[0]);
                }
            });
            JButton cancel = OVwindows.button("Cancel", e -> {
                certSignResponse = -1;
                OVwindows.close(self[0]);
            });
            self[0] = OVwindows.dialog("Sign certificate", panel, x, y, sign, cancel);
        });
    }

    /** -2 pending; 0 or more the index into the list of all CAs; other negative: cancelled. */
    public static int getCertSignresponse(int hasFocus) {
        int answer = script() ? OVscript.number("certsign", 0) : certSignResponse;
        return OVscript.answer(answer, "OVforms.getCertSignresponse", hasFocus);
    }

    public static void showCertVal(String title, String[] rows, int x, int y) {
        OVscript.call("OVforms.showCertVal", title, rows, x, y);
        if (script())
            return;
        certValResponse = PENDING;
        OVwindows.later(() -> {
            JList<String> list = listOf(rows);
            list.setName("certificates");
            JTextArea explain = new JTextArea(6, 50);
            explain.setEditable(false);
            explain.setLineWrap(true);
            certValText = explain;
            JPanel panel = new JPanel(new BorderLayout(4, 4));
            panel.add(new JLabel(title), BorderLayout.NORTH);
            panel.add(new JScrollPane(list), BorderLayout.CENTER);
            panel.add(new JScrollPane(explain), BorderLayout.SOUTH);
            JDialog[] self = new JDialog[1];
            JButton why = OVwindows.button("Explain", e -> {
                if (list.getSelectedIndex() >= 0)
                    certValResponse = list.getSelectedIndex() + 1;
            });
            JButton done = OVwindows.button("Close", e -> {
                certValResponse = 0;
                OVwindows.close(self[0]);
            });
            self[0] = OVwindows.dialog("Certificate validation", panel, x, y, why, done);
        });
    }

    /** -2 pending; d of 1 or more: explain entry d; 0 or less: done. */
    public static int getCertValresponse(int hasFocus) {
        int answer;
        if (script()) {
            answer = OVscript.number("certval", 0);
        } else {
            answer = certValResponse;
            if (answer >= 1)
                certValResponse = PENDING;
        }
        return OVscript.answer(answer, "OVforms.getCertValresponse", hasFocus);
    }

    public static void setCertValText(String text) {
        OVscript.call("OVforms.setCertValText", text);
        JTextArea area = certValText;
        if (!script() && area != null)
            OVwindows.later(() -> area.setText(text));
    }
}
