# Made by scripts/unity-groups: test files that compile together as one
# translation unit (a file in no group compiles on its own).
velk_unity_group(kelvra_tests 0
  kelvra/tests/algebra/test_eigen_operations.cpp
  kelvra/tests/algebra/test_matrix_algebra.cpp
)
velk_unity_group(kelvra_tests 1
  kelvra/tests/algorithms/test_breadth_first_search.cpp
  kelvra/tests/algorithms/test_components.cpp
  kelvra/tests/algorithms/test_graph_patterns.cpp
  kelvra/tests/algorithms/test_graph_union.cpp
  kelvra/tests/algorithms/test_minimum_spanning_tree.cpp
  kelvra/tests/algorithms/test_network_distance.cpp
  kelvra/tests/algorithms/test_shortest_path_nodes.cpp
  kelvra/tests/algorithms/test_sparsify.cpp
)
velk_unity_group(kelvra_tests 2
  kelvra/tests/algorithms/test_depth_first_search.cpp
  kelvra/tests/algorithms/test_subgraph.cpp
  kelvra/tests/algorithms/test_visitors.cpp
  kelvra/tests/algorithms/test_worker_algorithm.cpp
)
velk_unity_group(kelvra_tests 3
  kelvra/tests/algorithms/test_graph_operators.cpp
  kelvra/tests/algorithms/test_ranking.cpp
)
velk_unity_group(kelvra_tests 4
  kelvra/tests/clustering/test_block_model.cpp
  kelvra/tests/clustering/test_clique.cpp
  kelvra/tests/clustering/test_cluster_validity.cpp
  kelvra/tests/clustering/test_co_cluster.cpp
  kelvra/tests/clustering/test_concor.cpp
  kelvra/tests/clustering/test_dense_subgraph_tree.cpp
  kelvra/tests/clustering/test_dense_subgraphs.cpp
  kelvra/tests/clustering/test_disjoint_sets.cpp
)
velk_unity_group(kelvra_tests 5
  kelvra/tests/clustering/test_distance_graph.cpp
  kelvra/tests/clustering/test_fuzzy_groups.cpp
  kelvra/tests/clustering/test_girvan_newman.cpp
  kelvra/tests/clustering/test_gower.cpp
  kelvra/tests/clustering/test_group_statistics.cpp
  kelvra/tests/clustering/test_hierarchical_clusters.cpp
  kelvra/tests/clustering/test_k_cores.cpp
  kelvra/tests/clustering/test_kmeans.cpp
)
velk_unity_group(kelvra_tests 6
  kelvra/tests/clustering/test_johnson.cpp
  kelvra/tests/clustering/test_louvain.cpp
  kelvra/tests/clustering/test_nearest_neighbor.cpp
  kelvra/tests/clustering/test_partition.cpp
)
velk_unity_group(kelvra_tests 7
  kelvra/tests/dynetml/test_dynetml_dom_reader.cpp
  kelvra/tests/dynetml/test_dynetml_not_xml.cpp
  kelvra/tests/dynetml/test_dynetml_sax_reader.cpp
  kelvra/tests/dynetml/test_dynetml_writer.cpp
)
velk_unity_group(kelvra_tests 8
  kelvra/tests/io/test_graph_parser_dl.cpp
  kelvra/tests/io/test_graph_parser_pajek.cpp
  kelvra/tests/io/test_graph_parser_ucinet.cpp
  kelvra/tests/io/test_graph_writers.cpp
  kelvra/tests/io/test_netparse.cpp
  kelvra/tests/io/test_token_stream.cpp
)
velk_unity_group(kelvra_tests 9
  kelvra/tests/lda/test_lda_files.cpp
  kelvra/tests/lda/test_lda_model.cpp
  kelvra/tests/lda/test_lda_planted.cpp
)
velk_unity_group(kelvra_tests 10
  kelvra/tests/measures/test_assortativity_exclusivity.cpp
  kelvra/tests/measures/test_clustering_coefficient.cpp
  kelvra/tests/measures/test_degree.cpp
  kelvra/tests/measures/test_measure_utils.cpp
  kelvra/tests/measures/test_meta_network_measures.cpp
  kelvra/tests/measures/test_neighbour_measures.cpp
  kelvra/tests/measures/test_net_measures_organisation.cpp
  kelvra/tests/measures/test_reachability_dot_products.cpp
)
velk_unity_group(kelvra_tests 11
  kelvra/tests/measures/test_ego_betweenness.cpp
  kelvra/tests/measures/test_geodesic.cpp
  kelvra/tests/measures/test_net_measures.cpp
  kelvra/tests/measures/test_signed_measures.cpp
  kelvra/tests/measures/test_similarity.cpp
  kelvra/tests/measures/test_spatial.cpp
)
velk_unity_group(kelvra_tests 12
  kelvra/tests/measures/test_eigenvector.cpp
  kelvra/tests/measures/test_net_measures_similarity.cpp
  kelvra/tests/measures/test_value_statistics.cpp
)
velk_unity_group(kelvra_tests 13
  kelvra/tests/measures/test_net_measures_structural.cpp
  kelvra/tests/measures/test_reachability.cpp
  kelvra/tests/measures/test_structural_holes.cpp
)
velk_unity_group(kelvra_tests 14
  kelvra/tests/measures/test_net_measures_structure.cpp
  kelvra/tests/measures/test_transitivity.cpp
)
velk_unity_group(kelvra_tests 15
  kelvra/tests/ml/test_decision_tree.cpp
  kelvra/tests/ml/test_dectree_data.cpp
  kelvra/tests/ml/test_random_forest.cpp
)
velk_unity_group(kelvra_tests 16
  kelvra/tests/model/test_attribute.cpp
  kelvra/tests/model/test_bimodal_matrix_ops.cpp
  kelvra/tests/model/test_bimodal_meta_matrix.cpp
  kelvra/tests/model/test_dense_graph.cpp
  kelvra/tests/model/test_dense_matrix.cpp
  kelvra/tests/model/test_network_dynetml.cpp
  kelvra/tests/model/test_network_files.cpp
  kelvra/tests/model/test_node_columns.cpp
)
velk_unity_group(kelvra_tests 17
  kelvra/tests/model/test_network.cpp
  kelvra/tests/model/test_node_lookup.cpp
  kelvra/tests/model/test_node_measures.cpp
  kelvra/tests/model/test_node_set.cpp
  kelvra/tests/model/test_sparse_graph.cpp
)
velk_unity_group(kelvra_tests 18
  kelvra/tests/netops/test_attribute_edge_partition.cpp
  kelvra/tests/netops/test_geospatial.cpp
  kelvra/tests/netops/test_meta_matrix.cpp
  kelvra/tests/netops/test_meta_network_helpers.cpp
  kelvra/tests/netops/test_network_conform.cpp
  kelvra/tests/netops/test_node_removal.cpp
  kelvra/tests/netops/test_subsets.cpp
  kelvra/tests/netops/test_transform_parameters.cpp
)
velk_unity_group(kelvra_tests 19
  kelvra/tests/netops/test_network_utils.cpp
  kelvra/tests/netops/test_sub_network.cpp
  kelvra/tests/netops/test_treat_as.cpp
)
velk_unity_group(kelvra_tests 20
  kelvra/tests/netops/test_partition_membership.cpp
  kelvra/tests/netops/test_topic_group.cpp
  kelvra/tests/netops/test_transform.cpp
)
velk_unity_group(kelvra_tests 21
  kelvra/tests/scaling/test_correspondence_analysis.cpp
  kelvra/tests/scaling/test_mds_newton_raphson.cpp
  kelvra/tests/scaling/test_scm_model.cpp
  kelvra/tests/scaling/test_scm_parallel.cpp
)
velk_unity_group(kelvra_tests 22
  kelvra/tests/statistics/test_interpolation.cpp
  kelvra/tests/statistics/test_order_statistics.cpp
  kelvra/tests/statistics/test_running_statistics.cpp
  kelvra/tests/statistics/test_spatial_autocorrelation.cpp
  kelvra/tests/statistics/test_statistics.cpp
)
velk_unity_group(kelvra_tests 23
  kelvra/tests/streams/test_out_csv_stream.cpp
  kelvra/tests/streams/test_out_html_stream.cpp
  kelvra/tests/streams/test_out_stream.cpp
  kelvra/tests/streams/test_sentence_break.cpp
  kelvra/tests/streams/test_stream_manager.cpp
)
velk_unity_group(kelvra_tests 24
  kelvra/tests/test_containers.cpp
  kelvra/tests/test_identifiers.cpp
  kelvra/tests/test_kvr_exception.cpp
  kelvra/tests/test_progress.cpp
  kelvra/tests/test_random.cpp
  kelvra/tests/test_string_utils.cpp
)
velk_unity_group(kelvra_tests 25
  kelvra/tests/text_analysis/test_concept_by_document.cpp
  kelvra/tests/text_analysis/test_lsa.cpp
  kelvra/tests/text_analysis/test_sparse_lda_front_end.cpp
)
velk_unity_group(kelvra_tests 26
  kelvra/tests/xml/test_attribute_types.cpp
  kelvra/tests/xml/test_element_accessors.cpp
  kelvra/tests/xml/test_nesting_depth.cpp
  kelvra/tests/xml/test_net_script_elements.cpp
  kelvra/tests/xml/test_saxparser.cpp
  kelvra/tests/xml/test_validate_attributes.cpp
  kelvra/tests/xml/test_xml_writer.cpp
  kelvra/tests/xml/test_yes_no_words.cpp
)
velk_unity_group(velkLib_tests 0
  velkLib/tests/completion/test_cognitive_demand_and_signed.cpp
  velkLib/tests/completion/test_measure_key_completer.cpp
)
velk_unity_group(velkLib_tests 1
  velkLib/tests/compute/test_measure_computer_base.cpp
  velkLib/tests/compute/test_measure_computer_twitter.cpp
)
velk_unity_group(velkLib_tests 2
  velkLib/tests/derived/test_data_schema_twitter.cpp
  velkLib/tests/derived/test_derived_data.cpp
)
velk_unity_group(velkLib_tests 3
  velkLib/tests/driver/test_measure_files.cpp
  velkLib/tests/driver/test_network_operation.cpp
  velkLib/tests/driver/test_velk_driver.cpp
)
velk_unity_group(velkLib_tests 4
  velkLib/tests/measures/test_dynamic_measures.cpp
  velkLib/tests/measures/test_measure.cpp
  velkLib/tests/measures/test_measure_context.cpp
  velkLib/tests/measures/test_shipped_catalogue.cpp
  velkLib/tests/measures/test_summary_report_entries.cpp
)
velk_unity_group(velkLib_tests 5
  velkLib/tests/measures/test_measure_script.cpp
  velkLib/tests/measures/test_measure_strings.cpp
)
velk_unity_group(velkLib_tests 6
  velkLib/tests/netcache/test_measure_scheduler.cpp
  velkLib/tests/netcache/test_net_cache_script_forms.cpp
  velkLib/tests/netcache/test_net_cache_vec.cpp
  velkLib/tests/netcache/test_parallel_compute.cpp
  velkLib/tests/netcache/test_parallel_main_computer.cpp
  velkLib/tests/netcache/test_store_order.cpp
)
velk_unity_group(velkLib_tests 7
  velkLib/tests/optimizer/test_graph_perturbation.cpp
  velkLib/tests/optimizer/test_key_player.cpp
  velkLib/tests/optimizer/test_optimizer.cpp
)
velk_unity_group(velkLib_tests 8
  velkLib/tests/qap/test_qap_correlation.cpp
  velkLib/tests/qap/test_qap_problem.cpp
  velkLib/tests/qap/test_qap_regression.cpp
)
velk_unity_group(velkLib_tests 9
  velkLib/tests/reports/beliefs/test_belief_source_report.cpp
  velkLib/tests/reports/framework/test_chart_data.cpp
  velkLib/tests/reports/framework/test_chart_js_factory.cpp
  velkLib/tests/reports/key_entity/test_capabilities_pages.cpp
  velkLib/tests/reports/key_entity/test_capabilities_report.cpp
  velkLib/tests/reports/key_entity/test_key_entity_report.cpp
  velkLib/tests/reports/measures/test_all_measures_report.cpp
  velkLib/tests/reports/subgroup/test_group_tables.cpp
)
velk_unity_group(velkLib_tests 10
  velkLib/tests/reports/framework/test_attribute_analysis.cpp
  velkLib/tests/reports/framework/test_comparison_tables.cpp
  velkLib/tests/reports/framework/test_key_node_pages.cpp
  velkLib/tests/reports/framework/test_key_nodes.cpp
  velkLib/tests/reports/framework/test_measures_table.cpp
  velkLib/tests/reports/framework/test_ranked_sections.cpp
  velkLib/tests/reports/subgroup/test_kmeans_coordinate_matrix.cpp
)
velk_unity_group(velkLib_tests 11
  velkLib/tests/reports/beliefs/test_beliefs_pages.cpp
  velkLib/tests/reports/framework/test_ranked_entity_base.cpp
  velkLib/tests/reports/framework/test_ranked_tables.cpp
  velkLib/tests/reports/framework/test_report.cpp
  velkLib/tests/reports/framework/test_report_base.cpp
  velkLib/tests/reports/framework/test_report_factory.cpp
  velkLib/tests/reports/framework/test_report_formatting.cpp
  velkLib/tests/reports/framework/test_union_by_thirds.cpp
)
velk_unity_group(velkLib_tests 12
  velkLib/tests/reports/beliefs/test_beliefs_report.cpp
  velkLib/tests/reports/framework/test_report_pages.cpp
  velkLib/tests/reports/framework/test_report_writers.cpp
)
velk_unity_group(velkLib_tests 13
  velkLib/tests/script/test_ambiguous_measure.cpp
  velkLib/tests/script/test_velk_script.cpp
)
velk_unity_group(velkLib_tests 14
  velkLib/tests/statistics/test_distributions.cpp
  velkLib/tests/statistics/test_means_test.cpp
  velkLib/tests/statistics/test_measure_means_test.cpp
)
velk_unity_group(velkLib_tests 15
  velkLib/tests/reports/role_view/test_role_view_coverage.cpp
  velkLib/tests/reports/role_view/test_role_view_ego_cache.cpp
  velkLib/tests/reports/role_view/test_role_view_pages.cpp
  velkLib/tests/reports/role_view/test_role_view_report.cpp
  velkLib/tests/reports/role_view/test_role_view_resources.cpp
  velkLib/tests/reports/role_view/test_role_view_titles.cpp
)
velk_unity_group(velkLib_tests 16
  velkLib/tests/reports/beliefs/test_belief_propagation_report.cpp
  velkLib/tests/reports/key_entity/test_common_measures_report.cpp
  velkLib/tests/reports/structure/test_core_network_report.cpp
  velkLib/tests/reports/structure/test_critical_sets_report.cpp
  velkLib/tests/reports/text/test_blog_report.cpp
  velkLib/tests/reports/text/test_communication_assessment_report.cpp
  velkLib/tests/reports/text/test_communicators_report.cpp
  velkLib/tests/reports/text/test_content_analysis_report.cpp
)
velk_unity_group(velkLib_tests 17
  velkLib/tests/reports/influence/test_influence_network_report.cpp
  velkLib/tests/reports/key_entity/test_context_report.cpp
  velkLib/tests/reports/subgroup/test_subgroup_block_models.cpp
  velkLib/tests/reports/subgroup/test_subgroup_group_analysis.cpp
  velkLib/tests/reports/subgroup/test_subgroup_group_measures.cpp
  velkLib/tests/reports/subgroup/test_subgroup_group_tables.cpp
  velkLib/tests/reports/subgroup/test_subgroup_interstitial.cpp
  velkLib/tests/reports/text/test_grouptalk_report.cpp
)
velk_unity_group(velkLib_tests 18
  velkLib/tests/reports/key_entity/test_key_change_report.cpp
  velkLib/tests/reports/subgroup/test_subgroup_kmeans_input.cpp
  velkLib/tests/reports/subgroup/test_subgroup_meta_matrix.cpp
  velkLib/tests/reports/subgroup/test_subgroup_output_files.cpp
  velkLib/tests/reports/subgroup/test_subgroup_parameters.cpp
  velkLib/tests/reports/subgroup/test_subgroup_results.cpp
  velkLib/tests/reports/subgroup/test_subgroup_runs.cpp
  velkLib/tests/reports/topic_analysis/test_topic_analysis_report.cpp
)
velk_unity_group(velkLib_tests 19
  velkLib/tests/reports/communicative_power/test_communicative_power_report.cpp
  velkLib/tests/reports/framework/test_network_distribution_statistics.cpp
  velkLib/tests/reports/health/test_medical_health_report.cpp
  velkLib/tests/reports/key_entity/test_key_entity_attributes.cpp
  velkLib/tests/reports/local_patterns/test_local_patterns.cpp
  velkLib/tests/reports/potential_errors/test_potential_errors_report.cpp
  velkLib/tests/reports/text/test_citation_report.cpp
  velkLib/tests/reports/text/test_part_of_speech_report.cpp
)
velk_unity_group(velkLib_tests 20
  velkLib/tests/reports/key_entity/test_key_entity_pages.cpp
  velkLib/tests/reports/semantic_network/test_semantic_network_pages.cpp
  velkLib/tests/reports/semantic_network/test_semantic_network_report.cpp
  velkLib/tests/reports/structure/test_shortest_path_report.cpp
  velkLib/tests/reports/structure/test_simmelian_ties_report.cpp
  velkLib/tests/reports/subgroup/test_subgroup_motifs.cpp
  velkLib/tests/reports/subgroup/test_subgroup_sections.cpp
  velkLib/tests/reports/subgroup/test_subgroup_text_body.cpp
)
velk_unity_group(velkLib_tests 21
  velkLib/tests/reports/key_entity/test_management_belief_source_pages.cpp
  velkLib/tests/reports/structure/test_triad_census_report.cpp
)
velk_unity_group(velkLib_tests 22
  velkLib/tests/derived/test_data_schema_citation.cpp
  velkLib/tests/derived/test_data_schema_youtube.cpp
)
velk_unity_group(velkLib_tests 23
  velkLib/tests/reports/egonet/test_egonet_analysis.cpp
  velkLib/tests/reports/egonet/test_egonet_report.cpp
  velkLib/tests/reports/immediate_impact/test_immediate_impact_changes.cpp
  velkLib/tests/reports/immediate_impact/test_immediate_impact_report.cpp
  velkLib/tests/reports/measures/test_network_analysis_pages.cpp
  velkLib/tests/reports/missing_links/test_missing_links_report.cpp
  velkLib/tests/reports/network_distribution/test_network_distribution_report.cpp
  velkLib/tests/reports/network_distribution/test_network_distribution_series.cpp
)
velk_unity_group(velkLib_tests 24
  velkLib/tests/reports/measures/test_network_analysis_report.cpp
  velkLib/tests/reports/text/test_youtube_report.cpp
  velkLib/tests/reports/topic_group/test_topic_group_computations.cpp
  velkLib/tests/reports/topic_group/test_topic_group_report.cpp
  velkLib/tests/reports/topic_group/test_topic_group_tables.cpp
  velkLib/tests/reports/twitter/test_twitter_report.cpp
  velkLib/tests/reports/twitter/test_twitter_summary_data.cpp
)
velk_unity_group(velkLib_tests 25
  velkLib/tests/reports/geography/test_geospatial_assessment_report.cpp
  velkLib/tests/reports/local_patterns/test_local_patterns_report.cpp
  velkLib/tests/reports/measures/test_node_level_summary_table.cpp
  velkLib/tests/reports/optimizer/test_optimizer_report.cpp
  velkLib/tests/reports/qap/test_qap_report.cpp
  velkLib/tests/reports/statistics/test_distribution_fitting.cpp
  velkLib/tests/reports/statistics/test_statistical_distribution_report.cpp
  velkLib/tests/reports/statistics/test_statistical_network_monitoring.cpp
)
velk_unity_group(velkLib_tests 26
  velkLib/tests/reports/measures/test_summary_report_pages.cpp
  velkLib/tests/reports/topic_group/test_topic_group_analysis.cpp
  velkLib/tests/reports/topic_group/test_topic_group_manoeuvres.cpp
  velkLib/tests/reports/trails/test_trail_algorithms.cpp
  velkLib/tests/reports/trails/test_trails_report.cpp
  velkLib/tests/reports/twitter/test_twitter_pages.cpp
)
velk_unity_group(velkLib_tests 27
  velkLib/tests/reports/geography/test_spatial_patterns_report.cpp
  velkLib/tests/reports/geography/test_tactical_insight_report.cpp
  velkLib/tests/reports/health/test_public_health_report.cpp
  velkLib/tests/reports/socio_cultural_maps/test_socio_cultural_map_output.cpp
  velkLib/tests/reports/socio_cultural_maps/test_socio_cultural_maps_report.cpp
  velkLib/tests/reports/trails/test_trails_movement_report.cpp
)
velk_unity_group(velkLib_tests 28
  velkLib/tests/reports/key_entity/test_management_report.cpp
  velkLib/tests/reports/statistics/test_distribution_fitting_threads.cpp
)
velk_unity_group(tessarin_tests 0
  tessarin/tests/run/test_ts_args.cpp
  tessarin/tests/thesauri/test_ts_attribute.cpp
  tessarin/tests/output/test_ts_concept_stats.cpp
  tessarin/tests/output/test_ts_concept_tables.cpp
  tessarin/tests/common/test_ts_constants.cpp
  tessarin/tests/inputs/test_ts_csv_parser.cpp
  tessarin/tests/thesauri/test_ts_delete_list.cpp
  tessarin/tests/language/test_ts_detection_prose.cpp
)
velk_unity_group(tessarin_tests 1
  tessarin/tests/output/test_ts_dynet_writer.cpp
  tessarin/tests/network/test_ts_edge_set.cpp
  tessarin/tests/language/test_ts_element.cpp
  tessarin/tests/inputs/email/test_ts_email_parser.cpp
  tessarin/tests/thesauri/test_ts_emoticon_thesaurus.cpp
  tessarin/tests/run/test_ts_engine_stages.cpp
  tessarin/tests/run/test_ts_example_data.cpp
  tessarin/tests/common/test_ts_exception.cpp
)
velk_unity_group(tessarin_tests 2
  tessarin/tests/settings/test_ts_ifsettings_parser.cpp
  tessarin/tests/inputs/test_ts_input_file.cpp
  tessarin/tests/output/test_ts_input_text_writer.cpp
  tessarin/tests/inputs/test_ts_json_parser.cpp
  tessarin/tests/language/test_ts_language_detection.cpp
  tessarin/tests/language/test_ts_language_load_concurrency.cpp
  tessarin/tests/run/test_ts_mapping.cpp
  tessarin/tests/network/test_ts_net_builder.cpp
)
velk_unity_group(tessarin_tests 3
  tessarin/tests/output/test_ts_network_writing.cpp
  tessarin/tests/network/test_ts_ontology.cpp
  tessarin/tests/inputs/test_ts_origin.cpp
  tessarin/tests/output/test_ts_output_file.cpp
  tessarin/tests/output/test_ts_output_file_manager.cpp
  tessarin/tests/inputs/pdf/test_ts_pdf_parser.cpp
  tessarin/tests/language/test_ts_pro_nouns.cpp
  tessarin/tests/run/test_ts_program.cpp
)
velk_unity_group(tessarin_tests 4
  tessarin/tests/run/test_ts_program_threads.cpp
  tessarin/tests/thesauri/test_ts_rx_lists.cpp
  tessarin/tests/thesauri/test_ts_sentiment.cpp
  tessarin/tests/settings/test_ts_settings_builder.cpp
  tessarin/tests/settings/test_ts_settings_constants.cpp
  tessarin/tests/run/test_ts_stats.cpp
  tessarin/tests/output/test_ts_summary_table.cpp
  tessarin/tests/language/test_ts_text_entry.cpp
)
velk_unity_group(tessarin_tests 5
  tessarin/tests/settings/test_ts_settings_parser.cpp
  tessarin/tests/thesauri/test_ts_thesaurus_concurrency.cpp
  tessarin/tests/thesauri/test_ts_thesaurus_fields.cpp
  tessarin/tests/thesauri/test_ts_thesaurus_load.cpp
  tessarin/tests/language/test_ts_tokenizer.cpp
  tessarin/tests/common/test_ts_ufile.cpp
  tessarin/tests/common/test_ts_ufile_loader.cpp
  tessarin/tests/common/test_ts_ustring.cpp
)
velk_unity_group(tessarin_tests 6
  tessarin/tests/settings/test_ts_settings_store.cpp
  tessarin/tests/thesauri/test_ts_thesaurus_match.cpp
  tessarin/tests/output/test_tspp_post_processor.cpp
)
velk_unity_group(tessarin_interop_tests 0
  tessarin/interop/test_ts_demo_networks.cpp
  tessarin/interop/test_ts_velk_interop.cpp
)
velk_unity_group(cli_tests 0
  cli/tests/asset_lookup_tests.cpp
  cli/tests/beliefs_report_tests.cpp
  cli/tests/capabilities_report_tests.cpp
  cli/tests/end_to_end_tests.cpp
  cli/tests/every_report_id_tests.cpp
  cli/tests/fusion_chart_tests.cpp
  cli/tests/hostile_input_tests.cpp
  cli/tests/labeled_graph_tests.cpp
)
velk_unity_group(cli_tests 1
  cli/tests/key_entity_report_tests.cpp
  cli/tests/organisation_example_tests.cpp
  cli/tests/report_run_support_tests.cpp
  cli/tests/velk_cli_tests.cpp
)
velk_unity_group(cli_tests 2
  cli/tests/management_belief_source_tests.cpp
  cli/tests/reproducible_run_tests.cpp
)
velk_unity_group(cli_tests 3
  cli/tests/belief_propagation_report_tests.cpp
  cli/tests/communication_reports_tests.cpp
  cli/tests/content_analysis_report_tests.cpp
  cli/tests/core_and_critical_sets_run_tests.cpp
  cli/tests/network_analysis_report_tests.cpp
  cli/tests/role_view_report_tests.cpp
  cli/tests/topic_analysis_report_tests.cpp
)
velk_unity_group(cli_tests 4
  cli/tests/citation_report_tests.cpp
  cli/tests/communicative_power_report_tests.cpp
  cli/tests/medical_health_run_tests.cpp
  cli/tests/part_of_speech_report_tests.cpp
  cli/tests/semantic_network_report_tests.cpp
  cli/tests/structural_reports_run_tests.cpp
  cli/tests/subgroup_report_tests.cpp
  cli/tests/summary_report_tests.cpp
)
velk_unity_group(cli_tests 5
  cli/tests/egonet_run_tests.cpp
  cli/tests/impact_and_missing_links_run_tests.cpp
  cli/tests/network_distribution_run_tests.cpp
  cli/tests/youtube_report_tests.cpp
)
velk_unity_group(cli_tests 6
  cli/tests/geospatial_run_tests.cpp
  cli/tests/local_patterns_run_tests.cpp
  cli/tests/qap_optimizer_run_tests.cpp
  cli/tests/statistical_reports_run_tests.cpp
  cli/tests/topic_group_report_tests.cpp
  cli/tests/trails_run_tests.cpp
  cli/tests/twitter_report_tests.cpp
)
velk_unity_group(cli_tests 7
  cli/tests/public_health_run_tests.cpp
  cli/tests/socio_cultural_maps_run_tests.cpp
  cli/tests/tactical_spatial_run_tests.cpp
)
velk_unity_group(velkJni_tests 0
  velkJni/tests/test_algorithm_meta_matrix.cpp
  velkJni/tests/test_cache_conversion.cpp
  velkJni/tests/test_class_wrappers.cpp
  velkJni/tests/test_cluster_trails.cpp
  velkJni/tests/test_clustering_exports.cpp
  velkJni/tests/test_derived_data.cpp
  velkJni/tests/test_ego_exports.cpp
  velkJni/tests/test_export_guard.cpp
)
velk_unity_group(velkJni_tests 1
  velkJni/tests/test_graph_distance.cpp
  velkJni/tests/test_graph_generation_exports.cpp
  velkJni/tests/test_graph_generators.cpp
  velkJni/tests/test_jnicommon.cpp
  velkJni/tests/test_jvm_harness.cpp
  velkJni/tests/test_measure_script.cpp
  velkJni/tests/test_meta_matrix_marshaller.cpp
  velkJni/tests/test_parameters_map.cpp
)
velk_unity_group(velkJni_tests 2
  velkJni/tests/test_meta_wrappers.cpp
  velkJni/tests/test_network_marshaller.cpp
  velkJni/tests/test_paths_export.cpp
  velkJni/tests/test_progress_monitor.cpp
  velkJni/tests/test_transform_exports.cpp
)
velk_unity_group(velkJni_tests 3
  velkJni/tests/test_result_objects.cpp
  velkJni/tests/test_script_report_pages.cpp
  velkJni/tests/test_script_run.cpp
  velkJni/tests/test_union_parameters.cpp
  velkJni/tests/test_union_workers.cpp
)
velk_unity_group(velkJni_tests 4
  velkJni/tests/test_report_adapters.cpp
  velkJni/tests/test_report_drawing.cpp
)
velk_unity_group(velkJni_tests 5
  velkJni/tests/test_learning_exports.cpp
  velkJni/tests/test_report_runs.cpp
  velkJni/tests/test_report_subclasses.cpp
  velkJni/tests/test_socio_cultural_map.cpp
)
velk_unity_group(hv_utils_tests 0
  hv_utils/tests/test_hv_exception.cpp
  hv_utils/tests/test_hv_file.cpp
  hv_utils/tests/test_hv_lock.cpp
  hv_utils/tests/test_hv_string.cpp
)
