package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.lang.reflect.Array;
import java.lang.reflect.Field;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.TreeSet;

import org.junit.Test;

import ulv.brenn.pellan.dll.Algorithms;
import ulv.brenn.pellan.dll.DataExport;
import ulv.brenn.pellan.dll.DataImport;
import ulv.brenn.pellan.dll.GraphGeneration;
import ulv.brenn.pellan.dll.Measures;
import ulv.brenn.pellan.dll.Reports;
import ulv.brenn.pellan.dll.UnionAlgorithms;

/**
 * Every native method of the host's seven classes: the library exports exactly the functions the host declares,
 * and each one, called with null for every object argument and -1 (or false) for every number, answers through
 * its own failure channel without a Java exception.
 */
public class AllNativesTest {
    private static final Class<?>[] CLASSES = {Algorithms.class, DataExport.class, DataImport.class,
        GraphGeneration.class, Measures.class, Reports.class, UnionAlgorithms.class};

    // The natives that answer nothing: their failure is printed.
    private static final List<String> VOID_NATIVES =
        Arrays.asList("setMeasureScriptLocation", "computeFogGroups", "computeUnionSpeed", "createDecisionTree");

    private static List<Method> natives() {
        List<Method> methods = new ArrayList<>();
        for (Class<?> type : CLASSES)
            for (Method method : type.getDeclaredMethods())
                if (Modifier.isNative(method.getModifiers())) methods.add(method);
        methods.sort((a, b) -> symbol(a).compareTo(symbol(b)));
        return methods;
    }

    // The exported name; no class or method name of the host holds '_' or '$'.
    private static String symbol(Method method) {
        return "Java_ulv_brenn_pellan_dll_" + method.getDeclaringClass().getSimpleName() + "_" + method.getName();
    }

    private static File library() {
        for (String folder : System.getProperty("java.library.path").split(File.pathSeparator)) {
            File candidate = new File(folder, "libvelk_jni.so");
            if (candidate.isFile()) return candidate;
        }
        File beside = new File(new File(System.getProperty("velk.program")).getParentFile().getParentFile(),
                "velkJni/libvelk_jni.so");
        assertTrue(beside.toString(), beside.isFile());
        return beside;
    }

    @Test
    public void theLibraryExportsExactlyTheDeclaredNatives() throws Exception {
        TreeSet<String> declared = new TreeSet<>();
        for (Method method : natives()) assertTrue(symbol(method), declared.add(symbol(method)));
        File listing = new File("symbols.txt");
        Process nm = new ProcessBuilder("nm", "-D", "--defined-only", library().getPath())
            .redirectErrorStream(true).redirectOutput(listing).start();
        assertEquals(0, nm.waitFor());
        TreeSet<String> exported = new TreeSet<>();
        for (String line : Files.readAllLines(listing.toPath(), StandardCharsets.UTF_8)) {
            String[] fields = line.trim().split("\\s+");
            String name = fields[fields.length - 1];
            if (name.startsWith("Java_ulv_brenn_pellan_dll_")) exported.add(name);
        }
        assertEquals(declared, exported);
        assertEquals(declared.toString(), 59, declared.size());
    }

    private static Object impossible(Class<?> type) {
        if (type == int.class) return -1;
        if (type == float.class) return -1f;
        if (type == double.class) return -1.0;
        if (type == long.class) return -1L;
        if (type == boolean.class) return false;
        return null;
    }

    // Null, false, -1, or a result object that says it failed.
    private static boolean failed(Object answer) throws IllegalAccessException {
        if (answer == null) return true;
        if (answer instanceof Boolean) return !(Boolean) answer;
        if (answer instanceof Float) return (Float) answer == -1f;
        if (answer.getClass().isArray()) {
            int length = Array.getLength(answer);
            if (length == 0) return false;
            for (int i = 0; i < length; ++i)
                if (!failed(Array.get(answer, i))) return false;
            return true;
        }
        for (String name : new String[] {"success", "isSuccess"}) {
            try {
                Field field = answer.getClass().getField(name);
                return !field.getBoolean(answer);
            } catch (NoSuchFieldException absent) {
                // the next name
            }
        }
        if (answer instanceof UnionAlgorithms.UnionResult)
            return ((UnionAlgorithms.UnionResult) answer).errorMessage != null;
        return false;
    }

    @Test
    public void nullArgumentsAnswerThroughEachFailureChannel() throws Exception {
        List<String> problems = new ArrayList<>();
        int called = 0;
        for (Method method : natives()) {
            Class<?>[] types = method.getParameterTypes();
            Object[] arguments = new Object[types.length];
            for (int i = 0; i < types.length; ++i) arguments[i] = impossible(types[i]);
            Object answer;
            NativeOutput.begin();
            try {
                answer = method.invoke(null, arguments);
            } catch (InvocationTargetException thrown) {
                NativeOutput.end();
                problems.add(method.getName() + " threw " + thrown.getCause());
                continue;
            }
            String printed = NativeOutput.end();
            ++called;
            if (method.getName().equals("getCreatableReportIds")) {
                // Takes nothing, so nothing can be wrong: it answers the ids.
                assertNotNull(answer);
                continue;
            }
            if (method.getReturnType() == void.class) {
                assertTrue(method.getName(), VOID_NATIVES.contains(method.getName()));
                if (printed.trim().isEmpty()) problems.add(method.getName() + " printed nothing");
                continue;
            }
            // This import answers null when it worked and the error text when not.
            if (method.getName().equals("addGraphFromFileToMetaMatrix")) {
                if (answer == null || ((String) answer).isEmpty()) problems.add(method.getName() + " answered no error");
                continue;
            }
            if (!failed(answer)) problems.add(method.getName() + " answered " + describe(answer));
        }
        assertEquals(natives().size(), called);
        assertTrue(problems.toString(), problems.isEmpty());
        assertFalse(natives().isEmpty());
    }

    private static String describe(Object answer) {
        if (answer != null && answer.getClass().isArray()) {
            List<String> items = new ArrayList<>();
            for (int i = 0; i < Array.getLength(answer); ++i) items.add(String.valueOf(Array.get(answer, i)));
            return items.toString();
        }
        return String.valueOf(answer);
    }
}
