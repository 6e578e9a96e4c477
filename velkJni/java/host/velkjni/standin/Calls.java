package velkjni.standin;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * The record of every call the stand-in host classes receive (method, arguments,
 * calling thread), and what they are told to do instead of their normal answer:
 * answer null, answer an error code, or throw. Methods are named
 * "SimpleClassName.method".
 */
public final class Calls {
    public static final class Call {
        public final String method;
        public final List<Object> arguments;
        public final long threadId;
        public final String threadName;

        Call(String method, Object[] arguments) {
            this.method = method;
            this.arguments = Arrays.asList(arguments);
            Thread thread = Thread.currentThread();
            this.threadId = thread.getId();
            this.threadName = thread.getName();
        }

        /** "method(a, b, c)" with the arguments' string forms. */
        @Override
        public String toString() {
            StringBuilder text = new StringBuilder(method).append('(');
            for (int i = 0; i < arguments.size(); ++i) {
                if (i > 0) text.append(", ");
                text.append(arguments.get(i));
            }
            return text.append(')').toString();
        }
    }

    private static final List<Call> calls = new ArrayList<>();
    private static final Map<String, String> throwing = new HashMap<>();
    private static final Set<String> nulls = new HashSet<>();
    private static final Map<String, Integer> codes = new HashMap<>();
    private static final Map<String, Object> answers = new HashMap<>();
    private static boolean recording = true;

    private Calls() {}

    /** Forgets every call and every instruction; recording is on again. */
    public static synchronized void reset() {
        recording = true;
        calls.clear();
        throwing.clear();
        nulls.clear();
        codes.clear();
        answers.clear();
    }

    /** Turns the record off (for long loops whose memory is measured) or on again. */
    public static synchronized void setRecording(boolean on) {
        recording = on;
    }

    /** Records a call; throws IllegalStateException when the method is told to throw. */
    public static synchronized void enter(String method, Object... arguments) {
        if (recording) calls.add(new Call(method, arguments));
        String message = throwing.get(method);
        if (message != null) throw new IllegalStateException(message);
    }

    public static synchronized void throwOn(String method, String message) {
        throwing.put(method, message);
    }

    public static synchronized void answerNull(String method) {
        nulls.add(method);
    }

    public static synchronized boolean answersNull(String method) {
        return nulls.contains(method);
    }

    public static synchronized void answerCode(String method, int code) {
        codes.put(method, code);
    }

    /** The code the method is told to answer, or the normal one. */
    public static synchronized int code(String method, int normal) {
        Integer code = codes.get(method);
        return code != null ? code : normal;
    }

    /** Tells the method to answer this value (null included) instead of its normal answer. */
    public static synchronized void answerWith(String method, Object value) {
        answers.put(method, value);
    }

    /** The value the method is told to answer, or the normal one. */
    public static synchronized Object answer(String method, Object normal) {
        return answers.containsKey(method) ? answers.get(method) : normal;
    }

    public static synchronized List<Call> all() {
        return new ArrayList<>(calls);
    }

    /** Every recorded call as "method(arguments)", in order. */
    public static synchronized String[] describeAll() {
        String[] result = new String[calls.size()];
        for (int i = 0; i < result.length; ++i) result[i] = calls.get(i).toString();
        return result;
    }

    /** The calling thread of every recorded call, in order. */
    public static synchronized long[] threads() {
        long[] result = new long[calls.size()];
        for (int i = 0; i < result.length; ++i) result[i] = calls.get(i).threadId;
        return result;
    }
}
