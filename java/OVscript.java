import java.awt.GraphicsEnvironment;
import java.io.BufferedReader;
import java.io.FileReader;
import java.io.FileWriter;
import java.io.IOException;
import java.io.PrintWriter;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.ArrayDeque;
import java.util.HashMap;
import java.util.Map;

/**
 * What the dialog classes share: the mode (script or Swing), the answers
 * script and the transcript.
 *
 * Script mode (OV_JAVA_MODE=script, or no display): nothing is shown; every
 * getter answers from the script named by OV_JAVA_ANSWERS, or its default.
 * A script line is "kind value [count]": the next poll of that kind answers
 * value; count repeats it that many polls, "*" for ever.  '#' starts a
 * comment; the value "null" stands for a Java null, and a value may be
 * written in double quotes to keep blanks.  Kinds and defaults:
 *   message    getMessageOK          1 (acknowledged)
 *   yesno      getYNResponse         1 (yes; above 1 pending)
 *   abc        getABCresponse        a (0 pending; a number is a character code)
 *   checklist  getCheckListResponse  the rows checked at start (255 pending)
 *   question   questionAnswered      a (null pending)
 *   reply      questionResponse      null
 *   qtype      getQuestionType       choice
 *   correct    peekQuestionCorrect   true
 *   dialog     getOstraDialogResponse 0 (OK: the finish file is the start
 *              file); "dialog:Name" answers that dialog only; -2 pending
 *   finish:Name  the file a data dialog named Name copies as its finish
 *              file when shown (default: its start file)
 *   certs:Name   the file it copies as the certificate finish document
 *              (default: the certificate start document)
 *   vpntester  getVPNTesterresponse  1 (closed)
 *   certsign   getCertSignresponse   0 (the first CA)
 *   certval    getCertValresponse    0 (done)
 *   menu       getMenuSelection      the first entry of each level, "|" between
 *   custom     getAnswer             a
 *   component  getComponentFile      ""
 *   inference  getAssetInference     ""
 *   replay     checkNextReplay       true
 *   vpnTesterGetLAN ... vpnTesterGetRemoteHost   ""
 *
 * In both modes every call is appended to the transcript named by
 * OV_JAVA_TRANSCRIPT: "Class.method(arguments)", a getter with " = answer".
 *
 * In script mode each attack-log entry is also appended, as it came, to the
 * file named by OV_ATTACK_LOG_FILE, or else to the transcript's path
 * followed by ".attacklog"; without either nothing is written.
 */
final class OVscript {
    private OVscript() {}

    private static final class Answer {
        final String value;
        int left;   // -1: for ever
        Answer(String value, int left) { this.value = value; this.left = left; }
    }

    private static final Map<String, ArrayDeque<Answer>> answers = new HashMap<>();
    private static boolean loaded;
    private static PrintWriter transcript;
    private static boolean transcriptTried;
    private static Boolean scripted;
    private static String answersOverride;
    private static String transcriptOverride;

    /** True when the dialogs answer from the script instead of showing. */
    static synchronized boolean scripted() {
        if (scripted == null) {
            String mode = System.getenv("OV_JAVA_MODE");
            if ("script".equalsIgnoreCase(mode))
                scripted = true;
            else if ("swing".equalsIgnoreCase(mode))
                scripted = false;
            else
                scripted = GraphicsEnvironment.isHeadless();
        }
        return scripted;
    }

    private static void load() {
        if (loaded)
            return;
        loaded = true;
        String path = answersOverride != null ? answersOverride : System.getenv("OV_JAVA_ANSWERS");
        if (path == null || path.isEmpty())
            return;
        try (BufferedReader in = new BufferedReader(new FileReader(path, StandardCharsets.UTF_8))) {
            String line;
            while ((line = in.readLine()) != null)
                addLine(line);
        } catch (IOException e) {
            System.err.println("OV_JAVA_ANSWERS: cannot read " + path + ": " + e.getMessage());
        }
    }

    private static void addLine(String line) {
        String text = line.strip();
        if (text.isEmpty() || text.startsWith("#"))
            return;
        int blank = indexOfBlank(text, 0);
        String kind = blank < 0 ? text : text.substring(0, blank);
        String rest = blank < 0 ? "" : text.substring(blank).strip();
        String value;
        String tail;
        if (rest.startsWith("\"")) {
            int close = rest.indexOf('"', 1);
            if (close < 0)
                close = rest.length();
            value = rest.substring(1, close);
            tail = close + 1 < rest.length() ? rest.substring(close + 1).strip() : "";
        } else {
            int b = indexOfBlank(rest, 0);
            value = b < 0 ? rest : rest.substring(0, b);
            tail = b < 0 ? "" : rest.substring(b).strip();
        }
        int hash = tail.indexOf('#');
        if (hash >= 0)
            tail = tail.substring(0, hash).strip();
        int count = 1;
        if (tail.equals("*"))
            count = -1;
        else if (!tail.isEmpty()) {
            try {
                count = Integer.parseInt(tail);
            } catch (NumberFormatException e) {
                System.err.println("OV_JAVA_ANSWERS: bad count in: " + line);
            }
        }
        if (count != 0)
            answers.computeIfAbsent(kind, k -> new ArrayDeque<>()).add(new Answer(value, count));
    }

    private static int indexOfBlank(String s, int from) {
        for (int i = from; i < s.length(); i++)
            if (Character.isWhitespace(s.charAt(i)))
                return i;
        return -1;
    }

    /**
     * Starts afresh with another answers script and transcript (null: the
     * environment's), for tests that run many scripts in one machine.
     */
    static synchronized void reset(String answersPath, String transcriptPath) {
        answers.clear();
        loaded = false;
        answersOverride = answersPath;
        if (transcript != null)
            transcript.close();
        transcript = null;
        transcriptTried = false;
        transcriptOverride = transcriptPath;
    }

    /** The next scripted answer of the kind, or null when the script has none. */
    static synchronized String take(String kind) {
        load();
        ArrayDeque<Answer> queue = answers.get(kind);
        if (queue == null || queue.isEmpty())
            return null;
        Answer a = queue.peek();
        if (a.left > 0 && --a.left == 0)
            queue.poll();
        return a.value;
    }

    /** The answer as text: the script's, else the default ("null" is null). */
    static String text(String kind, String dflt) {
        String v = take(kind);
        if (v == null)
            return dflt;
        return v.equals("null") ? null : v;
    }

    static int number(String kind, int dflt) {
        String v = take(kind);
        if (v == null)
            return dflt;
        try {
            return Integer.decode(v);
        } catch (NumberFormatException e) {
            return v.length() == 1 ? v.charAt(0) : dflt;
        }
    }

    /** A character answer: a number (decimal or 0x) stands for its code, anything else for its first character. */
    static char character(String kind, char dflt) {
        String v = take(kind);
        if (v == null || v.isEmpty())
            return dflt;
        if (!Character.isDigit(v.charAt(0)))
            return v.charAt(0);
        try {
            return (char) (Integer.decode(v) & 0xffff);
        } catch (NumberFormatException e) {
            return v.charAt(0);
        }
    }

    // ---- transcript ----

    static synchronized void log(String line) {
        if (!transcriptTried) {
            transcriptTried = true;
            String path = transcriptOverride != null ? transcriptOverride : System.getenv("OV_JAVA_TRANSCRIPT");
            if (path != null && !path.isEmpty()) {
                try {
                    transcript = new PrintWriter(new FileWriter(path, StandardCharsets.UTF_8, true));
                } catch (IOException e) {
                    System.err.println("OV_JAVA_TRANSCRIPT: cannot write " + path + ": " + e.getMessage());
                }
            }
        }
        if (transcript != null) {
            transcript.println(line);
            transcript.flush();
        }
    }

    // ---- attack log ----

    static synchronized void appendAttackLog(String text) {
        String path = System.getenv("OV_ATTACK_LOG_FILE");
        if (path == null || path.isEmpty()) {
            String t = transcriptOverride != null ? transcriptOverride : System.getenv("OV_JAVA_TRANSCRIPT");
            path = t != null && !t.isEmpty() ? t + ".attacklog" : null;
        }
        if (path == null || text == null)
            return;
        try (PrintWriter out = new PrintWriter(new FileWriter(path, StandardCharsets.UTF_8, true))) {
            out.print(text.endsWith("\n") ? text : text + "\n");
        } catch (IOException e) {
            System.err.println("OV_ATTACK_LOG_FILE: cannot write " + path + ": " + e.getMessage());
        }
    }

    /** Logs "Class.method(args)". */
    static void call(String name, Object... args) {
        log(name + "(" + list(args) + ")");
    }

    /** Logs "Class.method(args) = result" and returns the result. */
    static <T> T answer(T result, String name, Object... args) {
        log(name + "(" + list(args) + ") = " + format(result));
        return result;
    }

    static String list(Object... args) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < args.length; i++) {
            if (i > 0)
                b.append(", ");
            b.append(format(args[i]));
        }
        return b.toString();
    }

    static String format(Object o) {
        if (o == null)
            return "null";
        if (o instanceof String)
            return quote((String) o);
        if (o instanceof Character) {
            char c = (Character) o;
            return c >= 32 && c < 127 ? "'" + c + "'" : "char " + (int) c;
        }
        if (o instanceof String[]) {
            String[] a = (String[]) o;
            int used = a.length;
            while (used > 0 && a[used - 1] == null)
                used--;
            StringBuilder b = new StringBuilder("[" + a.length + ":");
            for (int i = 0; i < used; i++)
                b.append(i > 0 ? ", " : " ").append(format(a[i]));
            if (used < a.length)
                b.append(used > 0 ? ", " : " ").append("null*").append(a.length - used);
            return b.append("]").toString();
        }
        if (o instanceof int[]) {
            int[] a = (int[]) o;
            int used = a.length;
            while (used > 0 && a[used - 1] == 0)
                used--;
            StringBuilder b = new StringBuilder("[" + a.length + ":");
            for (int i = 0; i < used; i++)
                b.append(i > 0 ? ", " : " ").append(a[i]);
            if (used < a.length)
                b.append(used > 0 ? ", " : " ").append("0*").append(a.length - used);
            return b.append("]").toString();
        }
        return String.valueOf(o);
    }

    static String quote(String s) {
        StringBuilder b = new StringBuilder("\"");
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            switch (c) {
            case '"': b.append("\\\""); break;
            case '\\': b.append("\\\\"); break;
            case '\n': b.append("\\n"); break;
            case '\r': b.append("\\r"); break;
            case '\t': b.append("\\t"); break;
            default: b.append(c); break;
            }
        }
        return b.append('"').toString();
    }

    // ---- files ----

    static String readFile(String path) {
        if (path == null || path.isEmpty())
            return "";
        try {
            return new String(Files.readAllBytes(Paths.get(path)), StandardCharsets.ISO_8859_1);
        } catch (IOException e) {
            return "";
        }
    }

    static void writeFile(String path, String text) {
        if (path == null || path.isEmpty())
            return;
        try {
            Files.write(Paths.get(path), text.getBytes(StandardCharsets.ISO_8859_1));
        } catch (IOException e) {
            System.err.println("cannot write " + path + ": " + e.getMessage());
        }
    }

    /** The finish file of a data dialog answered without change: its start file. */
    static void echo(String start, String finish) {
        if (start == null || finish == null || start.isEmpty() || finish.isEmpty() || start.equals(finish))
            return;
        try {
            Files.copy(Paths.get(start), Paths.get(finish), StandardCopyOption.REPLACE_EXISTING);
        } catch (IOException e) {
            // No start file: nothing to echo.
        }
    }
}
